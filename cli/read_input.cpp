/*
 * Reads a command's input whole into a string: from the given stream when the name is "-",
 * otherwise from the named file. Each failure becomes a std::runtime_error whose text names the
 * file.
 */
#include "cli/read_input.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/read_file.h"
#include "platform/utf8_path.h"

namespace vantelo::cli {

std::string readInput(const std::string& file, std::istream& in)
{
    if (file == "-") {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // A folder is refused before any read, so the message says it is a folder instead of showing
    // whatever errno a read of it would leave.
    if (std::filesystem::is_directory(platform::pathFromUtf8(file)))
        throw std::runtime_error("cannot read " + file + ": it is a folder");
    auto whole = platform::readWholeFile(file);
    // The reason comes from strerror of the current errno, so nothing may run between the failed
    // read and this line.
    if (!whole)
        throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    return std::move(*whole);
}

} // namespace vantelo::cli
