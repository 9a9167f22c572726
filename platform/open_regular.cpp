/*
 * Opens a path for reading and keeps the descriptor only when fstat on that same descriptor shows
 * a regular file, so the check and the read concern one file. Anything else is closed and answered
 * as -1.
 */
#include "platform/open_regular.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/utf8_path.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vantelo::platform {
namespace {

#ifdef _WIN32
int openReadOnly(const std::string& path)
{
    return ::_wopen(pathFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool isRegular(int descriptor)
{
    struct _stat64 status { };
    return ::_fstat64(descriptor, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}

void closeDescriptor(int descriptor)
{
    ::_close(descriptor);
}
#else
int openReadOnly(const std::string& path)
{
    // O_NOFOLLOW makes the open fail on a link in the last component, and O_NONBLOCK keeps a fifo
    // with no writer from blocking the open.
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

bool isRegular(int descriptor)
{
    struct stat status { };
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

void closeDescriptor(int descriptor)
{
    ::close(descriptor);
}
#endif

} // namespace

int openRegularFileNoFollow(const std::string& path)
{
    const int descriptor = openReadOnly(path);
    if (descriptor < 0)
        return -1;
    if (!isRegular(descriptor)) {
        closeDescriptor(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace vantelo::platform
