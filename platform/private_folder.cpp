#include "platform/private_folder.h"

#ifdef _WIN32
#include <filesystem>

#include "platform/utf8_path.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantelo::platform {

bool isPrivateFolder(const std::string& folder)
{
#ifdef _WIN32
    std::error_code error;
    return std::filesystem::is_directory(pathFromUtf8(folder), error);
#else
    struct stat status { };
    // lstat: a link to the user's folder is not the user's folder.
    if (::lstat(folder.c_str(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
#endif
}

} // namespace vantelo::platform
