/*
 * Splits text at each LF and drops one CR just before it. The loop stops once begin reaches the
 * end, so a final LF adds no empty line.
 */
#include "formats/text_lines.h"

namespace vantelo::formats {

std::vector<std::string> outputLines(std::string_view output)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < output.size()) {
        const std::size_t lineBreak = output.find('\n', begin);
        const std::size_t end = lineBreak == std::string_view::npos ? output.size() : lineBreak;
        std::string_view line = output.substr(begin, end - begin);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        // With no break left, begin passes the end and the loop stops.
        begin = end + 1;
    }
    return lines;
}

} // namespace vantelo::formats
