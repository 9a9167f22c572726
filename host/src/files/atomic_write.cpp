/*
 * Replaces a file by writing to a randomly named temporary beside it, then renaming it over the
 * target. The rename happens only after every byte is written and the stream has closed. Any
 * failure removes the temporary and throws with the system's message for the step that failed.
 */
#include "files/atomic_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace vantelo::host::files {
namespace {

std::filesystem::path temporaryBeside(const std::filesystem::path& target)
{
    std::random_device random;
    // The name is dot-prefixed and sits in the target's directory. For "/d/app.conf" it looks like
    // "/d/.app.conf.tmp-12345".
    return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(random()));
}

[[noreturn]] void fail(const std::filesystem::path& path, int error)
{
    throw std::runtime_error("failed to write " + path.string() + ": " + std::strerror(error));
}

} // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::filesystem::path target(path);
    const std::filesystem::path temporary = temporaryBeside(target);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        fail(target, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // errno is read right after each call, before a later call can overwrite it.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    std::error_code renamed;
    if (written && closed)
        std::filesystem::rename(temporary, target, renamed);
    // The temporary is removed while ignoring any error of its own. The reported error is the
    // write's, else the close's, else the rename's.
    if (!written || !closed || renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        fail(target, !written ? writeError : !closed ? closeError : renamed.value());
    }
}

} // namespace vantelo::host::files
