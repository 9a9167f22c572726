#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/host_services.h"

namespace vantelo::core {

/**
 * The error dialog: title "Error", kind error; the host's own text for a failed host request,
 * "Error: " + message for an error the system raises itself.
 */
QCoro::Task<> showErrorDialog(services::HostServices& host, std::exception_ptr error);

/** The text the error dialog shows for an error. */
std::string errorDialogText(std::exception_ptr error);

/**
 * Awaits an action under way. A failure is shown in the error dialog, after `onFailure` has put the
 * state back, and is answered as nothing; so an action is written as its steps alone, which may throw.
 */
template <typename T>
QCoro::Task<std::optional<T>> reportingFailure(
    services::HostServices& host, QCoro::Task<T> action, std::function<void()> onFailure)
{
    std::exception_ptr failure;
    try {
        std::optional<T> result = co_await std::move(action);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    if (onFailure)
        onFailure();
    co_await showErrorDialog(host, failure);
    co_return std::nullopt;
}

/** As above, for an action that answers nothing: answers whether it ended without a failure. */
QCoro::Task<bool> reportingFailure(services::HostServices& host, QCoro::Task<> action, std::function<void()> onFailure);

/** As above, with nothing to put back. */
template <typename T>
auto reportingFailure(services::HostServices& host, QCoro::Task<T> action)
{
    return reportingFailure(host, std::move(action), std::function<void()>());
}

} // namespace vantelo::core
