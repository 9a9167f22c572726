/*
 * Compares the SubRip reader against stored cases and checks that the direct JSON writer matches
 * the tree-based one. Both output paths must produce identical text for every case.
 */
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "formats/json_text.h"
#include "formats/srt_codec.h"

using namespace vantelo::formats;

// testdata/srt_cases.json holds seeded random SRT texts with the lines an earlier, plainer reader gave
// for them (testdata/make_srt_cases.mjs); a faster reader must give the same lines for every one.
TEST(SrtDifferential, EveryStoredCase_ReadsAsItDidBefore)
{
    std::ifstream file(VANTELO_FORMATS_TESTDATA "/srt_cases.json");
    std::stringstream bytes;
    bytes << file.rdbuf();
    const Json cases = Json::parse(bytes.str());
    // The lower bound keeps the test from passing with few or no cases read.
    ASSERT_GE(cases.size(), 400u);
    for (const auto& c : cases) {
        const std::string input = c["input"].get<std::string>();
        const auto lines = fromSrt(input);
        EXPECT_EQ(jsonText(toJson(lines)), jsonText(c["lines"])) << input;
        // The direct writer must match the tree-built text byte for byte on real parse results,
        // not just on hand-made lines.
        EXPECT_EQ(subtitleLinesJsonText(lines), jsonText(c["lines"])) << input;
    }
}

TEST(SubtitleLinesJsonText, WritesWhatTheTreeWouldForEveryKindOfValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Hand-made records covering unusual strings and numbers (control characters, malformed bytes,
    // NaN, tiny, huge and inexact doubles) that both writers must render alike.
    const std::vector<SubtitleLine> lines{
        {"1", "00:00:01,000", 1, "00:00:02,500", 2.5, "plain"},
        {"", "", 0, "", -0.001, "quote \" backslash \\ tab \t nl \n ctl \x01 é \xF0\x9F\x8E\xAC"},
        {"bad \xFF utf-8", "", 1e-7, "", 1e21, ""},
        {"x", "", 2145.0000000000014, "", nan, "\xE2\x80\xA8"},
        {"y", "", 0.1 + 0.2, "", 123456789.123, "z"},
    };
    EXPECT_EQ(subtitleLinesJsonText(lines), jsonText(toJson(lines)));
    EXPECT_EQ(subtitleLinesJsonText({}), "[]");
}
