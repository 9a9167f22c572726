/*
 * Decides whether two UTF-8 paths name one file. The file system is asked first; when it says no
 * or cannot tell, both paths are resolved, spelled canonically and compared as text.
 */
#include "platform/same_file.h"

#include <algorithm>
#include <filesystem>

#include "platform/utf8_path.h"

namespace vantelo::platform {
namespace {

namespace fs = std::filesystem;

std::string comparable(const fs::path& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        resolved = path;
    std::string text = utf8Of(resolved.lexically_normal());
#if defined(_WIN32) || defined(__APPLE__)
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
#endif
    return text;
}

} // namespace

bool namesSameFile(const std::string& first, const std::string& second)
{
    const fs::path a = pathFromUtf8(first);
    const fs::path b = pathFromUtf8(second);
    std::error_code error;
    // When either path does not exist, this reports an error and false, so an output not written
    // yet falls to the text comparison.
    if (fs::equivalent(a, b, error))
        return true;
    return comparable(a) == comparable(b);
}

} // namespace vantelo::platform
