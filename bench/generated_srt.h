#pragma once

#include <cstdio>
#include <string>

namespace vantelo::bench {

/** A SubRip text of `entries` two-line entries, 1.5 s apart, with CR LF line ends, as editors write it. */
inline std::string generatedSrt(int entries)
{
    std::string text;
    char header[96];
    for (int i = 0; i < entries; ++i) {
        const int ms = i * 1500;
        std::snprintf(header, sizeof header, "%d\r\n%02d:%02d:%02d,%03d --> %02d:%02d:%02d,%03d\r\n", i + 1,
            ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000, (ms + 1000) / 3600000, (ms + 1000) / 60000 % 60,
            (ms + 1000) / 1000 % 60, (ms + 1000) % 1000);
        text += header;
        text += "Line number " + std::to_string(i + 1) + " of the talk, with some words\r\nand a second line\r\n\r\n";
    }
    return text;
}

} // namespace vantelo::bench
