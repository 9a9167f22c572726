/*
 * Loads a whole file in binary: the helper opens it by its UTF-8 path, and readWholeFile appends
 * 64 KiB chunks until fread yields nothing, answering nothing only when the open or a read failed.
 */
#include "platform/read_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/utf8_path.h"

namespace vantelo::platform {
namespace {

std::FILE* openForReading(const std::string& path)
{
#ifdef _WIN32
    return ::_wfopen(pathFromUtf8(path).c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rbe");
#endif
}

} // namespace

std::optional<std::string> readWholeFile(const std::string& path)
{
    std::FILE* file = openForReading(path);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, read);
    // A folder opens but cannot be read (EISDIR); it is no file.
    const bool failed = std::ferror(file) != 0;
    // Saved first, since fclose may overwrite errno.
    const int error = errno;
    std::fclose(file);
    if (failed) {
        errno = error;
        return std::nullopt;
    }
    return bytes;
}

} // namespace vantelo::platform
