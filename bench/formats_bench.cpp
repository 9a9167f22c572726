// Prints how long the formats take on a 50,000-entry subtitle file (a benchmark, not a test).
#include <chrono>
#include <cstdio>
#include <string>

#include "formats/project_file.h"
#include "formats/protected_encoding.h"
#include "formats/srt_codec.h"

using namespace vantelo::formats;

namespace {

std::string generatedSrt(int entries)
{
    std::string text;
    char header[96];
    for (int i = 0; i < entries; ++i) {
        const int ms = i * 2500;
        std::snprintf(header, sizeof header, "%d\r\n%02d:%02d:%02d,%03d --> %02d:%02d:%02d,%03d\r\n", i + 1,
            ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000, (ms + 2000) / 3600000, (ms + 2000) / 60000 % 60,
            (ms + 2000) / 1000 % 60, (ms + 2000) % 1000);
        text += header;
        text += "Line number " + std::to_string(i + 1) + " of the talk, with some words\r\nand a second line\r\n\r\n";
    }
    return text;
}

template <typename Work>
double millisecondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    constexpr int kEntries = 50000;
    const std::string srt = generatedSrt(kEntries);
    std::vector<SubtitleLine> lines;
    std::string written;
    std::string encoded;
    Json decoded;
    const ProjectMetadata metadata{"1.0.0", 0, {"Linux", "x86_64", "6", "linux"}};

    const double parse = millisecondsOf([&] { lines = fromSrt(srt); });
    const double write = millisecondsOf([&] { written = toSrt(lines); });
    const Json document = buildProjectDocument(metadata, {"/v/talk.mp4", lines, {}});
    const double encode = millisecondsOf([&] { encoded = encodeProtected(document, "QUITE_PLAIN_WORD9?"); });
    const double decode = millisecondsOf([&] { decoded = decodeProtected(encoded, "QUITE_PLAIN_WORD9?"); });

    std::printf("SRT of %d entries (%.1f MB): parse %.1f ms, write %.1f ms\n", kEntries,
        static_cast<double>(srt.size()) / 1e6, parse, write);
    std::printf("project file (%.1f MB): encode %.1f ms, decode %.1f ms\n", static_cast<double>(encoded.size()) / 1e6,
        encode, decode);
    return lines.size() == kEntries && decoded == document ? 0 : 1;
}
