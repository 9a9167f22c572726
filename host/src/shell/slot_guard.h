#pragma once

#include <exception>

#include <QtGlobal>

namespace vantelo::host {

/**
 * Runs the body of a slot or event handler. Qt's event loop cannot carry an exception, so a
 * failure is reported here, at the edge, instead of ending the program.
 */
template <typename Body>
void guardedSlot(const char* where, Body&& body) noexcept
{
    try {
        body();
    } catch (const std::exception& error) {
        qWarning("%s failed: %s", where, error.what());
    } catch (...) {
        qWarning("%s failed", where);
    }
}

} // namespace vantelo::host
