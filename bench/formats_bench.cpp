// Prints how long the formats take on 50,000- and 200,000-entry subtitle files (a benchmark, not a
// test): each figure is the median of five runs, beside a plain scan of the same bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/json_text.h"
#include "formats/project_file.h"
#include "formats/protected_encoding.h"
#include "formats/srt_codec.h"
#include "bench/generated_srt.h"

using namespace vantelo::formats;
using vantelo::bench::generatedSrt;

namespace {

// Runs the work five times and answers the third of the sorted times, the median in milliseconds,
// so one slow run from a cold cache or a scheduler pause cannot move it.
template <typename Work>
double medianMilliseconds(Work&& work)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

/** The floor: copy the bytes and count the lines, as any reader must at least read them. */
std::size_t plainScan(const std::string& text)
{
    // The copy belongs to the floor: a reader that keeps its input pays this allocation and copy
    // before one pass over every byte.
    std::string copy = text;
    return static_cast<std::size_t>(std::count(copy.begin(), copy.end(), '\n'));
}

// Answers false when the parse did not give exactly `entries` lines or the scan counted nothing.
// Each timed lambda stores its result outside itself so the work has an observable effect.
bool measure(int entries)
{
    const std::string srt = generatedSrt(entries);
    std::vector<SubtitleLine> lines;
    std::string text;
    std::size_t counted = 0;
    const double scan = medianMilliseconds([&] { counted = plainScan(srt); });
    const double parse = medianMilliseconds([&] { lines = fromSrt(srt); });
    const double write = medianMilliseconds([&] { text = toSrt(lines); });
    // Building a Json tree and then writing it, timed against writing the text straight from the
    // lines below.
    const double tree = medianMilliseconds([&] { text = jsonText(toJson(lines)); });
    const double direct = medianMilliseconds([&] { text = subtitleLinesJsonText(lines); });
    std::printf("%d entries (%.1f MB): scan %.1f ms, parse %.1f ms (%.1f× scan), write SRT %.1f ms, "
                "JSON text via tree %.1f ms, straight %.1f ms\n",
        entries, static_cast<double>(srt.size()) / 1e6, scan, parse, parse / scan, write, tree, direct);
    return lines.size() == static_cast<std::size_t>(entries) && counted > 0;
}

// Builds 1,000 clips that each span four lines (i*10 to i*10+3) of a 10,000-line file. The timing
// counts as sound only if decoding gives back the document exactly.
bool measureProject()
{
    const std::string srt = generatedSrt(10000);
    std::vector<SubtitleLine> lines = fromSrt(srt);
    std::vector<Clip> clips;
    for (int i = 0; i < 1000; ++i)
        clips.push_back(makeClip(std::to_string(1700000000000LL + i), lines, i * 10, i * 10 + 3));
    const ProjectMetadata metadata{"1.0.0", 0, {"Linux", "x86_64", "6", "linux"}};
    const Json document = buildProjectDocument(metadata, {"/v/talk.mp4", lines, clips});
    std::string encoded;
    Json decoded;
    const double encode = medianMilliseconds([&] { encoded = encodeProtected(document, "QUITE_PLAIN_WORD9?"); });
    const double decode = medianMilliseconds([&] { decoded = decodeProtected(encoded, "QUITE_PLAIN_WORD9?"); });
    std::printf("project of 10,000 lines and 1,000 clips (%.1f MB): encode %.1f ms, decode %.1f ms\n",
        static_cast<double>(encoded.size()) / 1e6, encode, decode);
    return decoded == document;
}

} // namespace

int main()
{
    // The && stops at the first failed check, so later measurements are skipped and the status is
    // 1.
    const bool sound = measure(50000) && measure(200000) && measureProject();
    return sound ? 0 : 1;
}
