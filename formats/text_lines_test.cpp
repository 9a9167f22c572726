/*
 * Table test for outputLines. Each case pairs an output with the lines expected: empty input, a
 * missing or closing break, CR LF, empty lines, a lone break, a CR inside a line and trailing
 * spaces.
 */
#include "formats/text_lines.h"

#include <gtest/gtest.h>

namespace {

using vantelo::formats::outputLines;

// One row of the table; name labels the case in a failure message.
struct LinesCase {
    const char* name;
    std::string_view output;
    std::vector<std::string> lines;
};

TEST(OutputLines, SplitsOnLineFeedsAndDropsTheirCarriageReturns)
{
    const LinesCase cases[] = {
        {"nothing", "", {}},
        {"one line without a break", "frame=12", {"frame=12"}},
        {"a closing break adds no line", "a\nb\n", {"a", "b"}},
        {"CR LF", "out_time=1.5\r\nprogress=end\r\n", {"out_time=1.5", "progress=end"}},
        {"empty lines inside stay", "a\n\nb", {"a", "", "b"}},
        {"a lone break is one empty line", "\n", {""}},
        {"a CR inside a line stays", "a\rb\n", {"a\rb"}},
        {"trailing spaces stay", "a  \n", {"a  "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputLines(c.output), c.lines) << c.name;
}

} // namespace
