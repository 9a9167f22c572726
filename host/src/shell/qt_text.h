#pragma once

#include <string_view>

#include <QString>

namespace vantelo::host {

/** UTF-8 text from the plain C++ layers as a QString. */
inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vantelo::host
