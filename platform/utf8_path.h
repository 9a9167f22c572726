#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vantelo::platform {

/** Our strings are UTF-8; Windows would read a plain `char` path in the local code page. */
inline std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace vantelo::platform
