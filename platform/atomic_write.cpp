#include "platform/atomic_write.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/utf8_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantelo::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;
constexpr int kNameAttempts = 16;
// Names may hold 255 bytes on the file systems we meet; the temporary's name must fit as well.
constexpr std::size_t kMaxNameBytes = 255;
// The random number std::random_device gives is 32 bits: at most 10 decimal digits.
constexpr std::size_t kRandomDigits = 10;

[[noreturn]] void fail(const fs::path& path, const std::string& reason)
{
    throw std::runtime_error("failed to write " + utf8Of(path) + ": " + reason);
}

[[noreturn]] void failWithErrno(const fs::path& path, int error)
{
    fail(path, std::strerror(error));
}

/** The file a write replaces: links followed to their end, which need not exist yet. */
fs::path finalTarget(fs::path path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        const fs::path link = fs::read_symlink(path, error);
        if (error)
            fail(path, error.message());
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    failWithErrno(path, ELOOP);
}

/** ".NAME.tmp-", with NAME shortened at a character boundary when a full name would leave no room. */
std::string temporaryPrefix(const fs::path& target)
{
    std::string name = utf8Of(target.filename());
    std::size_t cut = kMaxNameBytes - std::string_view(".").size() - std::string_view(".tmp-").size() - kRandomDigits;
    if (name.size() > cut) {
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return "." + name + ".tmp-";
}

#ifdef _WIN32

using Descriptor = int;

Descriptor openExclusive(const fs::path& path, NewFileAccess)
{
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

bool writeAll(Descriptor file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int written = _write(file, bytes.data(), chunk);
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Windows refuses to delete a file that a write holds open, which is the lock.
void markWritten(Descriptor) { }

void removeUnlessWritten(const fs::path& temporary)
{
    std::error_code ignored;
    fs::remove(temporary, ignored);
}

// Windows keeps permissions in the target's ACL, which the replace preserves.
bool keepPermissions(Descriptor, const fs::path&)
{
    return true;
}

bool syncAndClose(Descriptor file)
{
    const bool synced = _commit(file) == 0;
    return _close(file) == 0 && synced;
}

std::error_code replace(const fs::path& temporary, const fs::path& target)
{
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {static_cast<int>(GetLastError()), std::system_category()};
    return {};
}

// MOVEFILE_WRITE_THROUGH already returns only once the rename is on disk.
void syncFolder(const fs::path&) { }

#else

using Descriptor = int;

Descriptor openExclusive(const fs::path& path, NewFileAccess access)
{
    const mode_t mode = access == NewFileAccess::OwnerOnly ? 0600 : 0666;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

bool writeAll(Descriptor file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/** Locks a temporary for as long as its write holds it open; a killed write's lock goes with it. */
void markWritten(Descriptor file)
{
    ::flock(file, LOCK_EX | LOCK_NB);
}

void removeUnlessWritten(const fs::path& temporary)
{
    const int file = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return;
    if (::flock(file, LOCK_EX | LOCK_NB) == 0)
        ::unlink(temporary.c_str());
    ::close(file);
}

/** The replacement gets the permission bits of the file it replaces, when there is one. */
bool keepPermissions(Descriptor file, const fs::path& target)
{
    struct stat old { };
    if (::stat(target.c_str(), &old) != 0)
        return true;
    return ::fchmod(file, old.st_mode & 07777) == 0;
}

bool syncAndClose(Descriptor file)
{
    const bool synced = ::fsync(file) == 0;
    const int syncError = errno;
    const bool closed = ::close(file) == 0;
    if (!synced)
        errno = syncError;
    return synced && closed;
}

std::error_code replace(const fs::path& temporary, const fs::path& target)
{
    std::error_code error;
    fs::rename(temporary, target, error);
    return error;
}

/** Makes the rename itself durable; a folder that cannot be synced costs durability, not the write. */
void syncFolder(const fs::path& folder)
{
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

#endif

/**
 * Temporaries of this target that a killed earlier write left behind. One that a write still holds
 * locked belongs to a write that runs now, in this program or another, and stays.
 */
void removeStaleTemporaries(const fs::path& target)
{
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = utf8Of(entry->path().filename());
        const bool numbered
            = name.size() > prefix.size() && name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
        if (name.starts_with(prefix) && numbered)
            removeUnlessWritten(entry->path());
    }
}

/** Creates a temporary beside the target under a fresh random name; answers its path. */
fs::path createTemporary(const fs::path& target, NewFileAccess access, Descriptor& file)
{
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate
            = target.parent_path() / pathFromUtf8(temporaryPrefix(target) + std::to_string(random()));
        file = openExclusive(candidate, access);
        if (file >= 0) {
            markWritten(file);
            return candidate;
        }
        if (errno != EEXIST)
            failWithErrno(target, errno);
    }
    failWithErrno(target, EEXIST);
}

} // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes, NewFileAccess access)
{
    const fs::path target = finalTarget(pathFromUtf8(path));
    removeStaleTemporaries(target);
    Descriptor file = -1;
    const fs::path temporary = createTemporary(target, access, file);
    // The permissions come first: the new content is never readable more widely than the old.
    const bool written = keepPermissions(file, target) && writeAll(file, bytes);
    const int writeError = errno;
    const bool closed = syncAndClose(file);
    const int closeError = errno;
    std::string failure;
    if (!written)
        failure = std::strerror(writeError);
    else if (!closed)
        failure = std::strerror(closeError);
    else if (const std::error_code renamed = replace(temporary, target))
        failure = renamed.message();
    if (!failure.empty()) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        fail(target, failure);
    }
    syncFolder(target.parent_path());
}

} // namespace vantelo::platform
