#pragma once

#include <string>
#include <string_view>

namespace vantelo::services {

constexpr std::string_view kPartialMark = ".part";

/**
 * Where a tool writes a cache file until it has finished: ".part" goes before the extension, so
 * the name is never taken for the finished file and the tool still sees the format it writes.
 */
inline std::string partialPathOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return hasExtension ? path.substr(0, dot) + std::string(kPartialMark) + path.substr(dot)
                        : path + std::string(kPartialMark);
}

/** A file name that partialPathOf made; what a crash or kill left unfinished. */
inline bool isPartialName(std::string_view name)
{
    const auto mark = name.rfind(kPartialMark);
    if (mark == std::string_view::npos || mark == 0)
        return false;
    const std::string_view rest = name.substr(mark + kPartialMark.size());
    return rest.empty() || (rest[0] == '.' && rest.find('.', 1) == std::string_view::npos);
}

} // namespace vantelo::services
