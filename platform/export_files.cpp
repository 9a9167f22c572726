/*
 * Supports writing a tool's output beside its destination. makePrivateFolderBeside makes a folder
 * with the .vantelo-cut- prefix and a random suffix next to the destination, using mkdtemp on
 * POSIX and repeated tries on Windows. removePrivateFolder deletes only folders with that prefix,
 * and moveReplacingLinks renames a finished file onto its destination.
 */
#include "platform/export_files.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <random>
#else
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/utf8_path.h"

namespace vantelo::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = ".vantelo-cut-";

} // namespace

std::string makePrivateFolderBeside(const std::string& output)
{
    const std::string parent = utf8Of(pathFromUtf8(output).parent_path());
#ifdef _WIN32
    std::random_device random;
    // create_directory answers false for a name that already exists, so a clash moves on to
    // another random name; after 100 clashes it gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = pathFromUtf8(parent) / (kPrefix + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(folder, error))
            return utf8Of(folder) + "\\";
    }
    throw std::runtime_error("cannot make a private folder in " + parent);
#else
    std::string pattern = (fs::path(parent) / (std::string(kPrefix) + "XXXXXX")).string();
    // mkdtemp rewrites the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 0700.
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot make a private folder in " + parent + ": " + std::strerror(errno));
    return std::string(name.data()) + "/";
#endif
}

void removePrivateFolder(const std::string& folder)
{
    const fs::path path = pathFromUtf8(folder).lexically_normal();
    // A path with a trailing separator has no filename: for ".../.vantelo-cut-ab12/" the name
    // comes from its parent, ".vantelo-cut-ab12".
    const fs::path name = path.has_filename() ? path.filename() : path.parent_path().filename();
    if (!utf8Of(name).starts_with(kPrefix))
        throw std::runtime_error(folder + " is no folder of a cut");
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
        throw std::runtime_error("cannot remove " + folder + ": " + error.message());
}

void moveReplacingLinks(const std::string& from, const std::string& to)
{
#ifndef _WIN32
    struct stat status { };
    // lstat examines the link itself; a link the user owns, a plain file or a missing name goes on
    // to the rename.
    if (::lstat(to.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && status.st_uid != ::getuid())
        throw std::runtime_error(to + " is a link that another user made; the file was not written there");
#endif
    std::error_code error;
    // A rename replaces the name it lands on, a link included, and never follows it.
    fs::rename(pathFromUtf8(from), pathFromUtf8(to), error);
    if (error)
        throw std::runtime_error("cannot move " + from + " to " + to + ": " + error.message());
}

} // namespace vantelo::platform
