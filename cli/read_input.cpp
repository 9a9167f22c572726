#include "cli/read_input.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vantelo::cli {

std::string readInput(const std::string& file, std::istream& in)
{
    if (file == "-") {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    if (std::filesystem::is_directory(file))
        throw std::runtime_error("cannot read " + file + ": it is a folder");
    std::ifstream stream(file, std::ios::binary | std::ios::ate);
    if (!stream)
        throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    // Read in one piece into a string of the file's size: large subtitle files are common.
    std::string whole(static_cast<std::size_t>(stream.tellg()), '\0');
    stream.seekg(0);
    if (!stream.read(whole.data(), static_cast<std::streamsize>(whole.size())))
        throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    return whole;
}

} // namespace vantelo::cli
