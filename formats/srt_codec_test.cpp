/*
 * Checks the SubRip reader against table-driven inputs, and checks normalising, second counts,
 * writing, reading back and cutting lines for clips and joined videos. Each case fixes one
 * behaviour of the header scan: what counts as a header, what is absorbed into text, and how times
 * are normalised.
 */
#include "formats/srt_codec.h"

#include <gtest/gtest.h>

using namespace vantelo::formats;

namespace {

// Builds a line in the struct's member order; the time text and its seconds must agree, as the
// reader makes them.
SubtitleLine line(
    std::string id, std::string start, double startSeconds, std::string end, double endSeconds, std::string text)
{
    return {std::move(id), std::move(start), startSeconds, std::move(end), endSeconds, std::move(text)};
}

const SubtitleLine kFirst = line("1", "00:00:01,000", 1, "00:00:02,500", 2.5, "Hello there");
const SubtitleLine kSecond = line("2", "00:00:03,000", 3, "00:00:04,000", 4, "Two\nlines");

} // namespace

TEST(FromSrt, Texts_ParseToTheirLines)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<SubtitleLine> lines;
    };
    // Three-digit hours and a four-digit start fraction fail the match, so those texts give no
    // entries. A four-digit end fraction matches on its first three digits and the fourth starts
    // the text. Bare CR line ends leave no line feed once the CRs are dropped, so no header is
    // found. A BOM or title before the first header is dropped.
    const std::vector<Case> cases{
        {"empty text", "", {}},
        {"no header", "just some words\nand more", {}},
        {"LF line ends",
            "1\n00:00:01,000 --> 00:00:02,500\nHello there\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\nlines\n",
            {kFirst, kSecond}},
        {"CR LF line ends",
            "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello there\r\n\r\n2\r\n00:00:03,000 --> "
            "00:00:04,000\r\nTwo\r\nlines\r\n",
            {kFirst, kSecond}},
        {"bare CR line ends", "1\r00:00:01,000 --> 00:00:02,500\rHello there\r\r", {}},
        {"byte-order mark and title before the first header",
            "\xEF\xBB\xBFMy subtitles\n\n1\n00:00:01,000 --> 00:00:02,500\nHello there\n", {kFirst}},
        {"no blank line between entries",
            "1\n00:00:01,000 --> 00:00:02,500\nHello there\n2\n00:00:03,000 --> 00:00:04,000\nTwo\nlines",
            {kFirst, kSecond}},
        {"entry without text", "1\n00:00:01,000 --> 00:00:02,500\n\n\n",
            {line("1", "00:00:01,000", 1, "00:00:02,500", 2.5, "")}},
        {"index with a trailing space is absorbed",
            "1\n00:00:01,000 --> 00:00:02,500\nHello there\n\n2 \n00:00:03,000 --> 00:00:04,000\nTwo\n",
            {line(
                "1", "00:00:01,000", 1, "00:00:02,500", 2.5, "Hello there\n\n2 \n00:00:03,000 --> 00:00:04,000\nTwo")}},
        {"short fields are normalised", "7\n0:00:01,5 --> 0:00:02,25\nx\n",
            {line("7", "00:00:01,500", 1.5, "00:00:02,250", 2.25, "x")}},
        {"dot form", "1\n1:02:03.4 --> 1:02:04.45\nDot\n",
            {line("1", "01:02:03,400", 3723.4, "01:02:04,450", 3724.45, "Dot")}},
        {"three-digit hours are no header", "1\n100:00:01,000 --> 100:00:02,000\nx\n", {}},
        {"four-digit start fraction is no header", "1\n00:00:01,0000 --> 00:00:02,000\nx\n", {}},
        {"four-digit end fraction starts the text", "1\n00:00:01,000 --> 00:00:02,0004 extra\nx\n",
            {line("1", "00:00:01,000", 1, "00:00:02,000", 2, "4 extra\nx")}},
        {"position hints become the first text line", "1\n00:00:01,000 --> 00:00:02,500 X1:10 Y1:20\nHello\n",
            {line("1", "00:00:01,000", 1, "00:00:02,500", 2.5, "X1:10 Y1:20\nHello")}},
        {"index kept as written", "007\n00:00:01,000 --> 00:00:02,500\nHello there\n",
            {line("007", "00:00:01,000", 1, "00:00:02,500", 2.5, "Hello there")}},
        {"header found mid-line", "noise 12\n00:00:01,000 --> 00:00:02,500\nHello there\n",
            {line("12", "00:00:01,000", 1, "00:00:02,500", 2.5, "Hello there")}},
        {"mixed forms keep only comma headers",
            "1\n00:00:01,000 --> 00:00:02,500\nHello there\n\n2\n00:00:03.000 --> 00:00:04.000\nDotted\n",
            {line("1", "00:00:01,000", 1, "00:00:02,500", 2.5,
                "Hello there\n\n2\n00:00:03.000 --> 00:00:04.000\nDotted")}},
        {"the next header may not reuse digits of an end time",
            "1\n00:00:01,000 --> 00:00:02,0001\n00:00:03,000 --> 00:00:04,000\nB",
            {line("1", "00:00:01,000", 1, "00:00:02,000", 2, ""),
                line("1", "00:00:03,000", 3, "00:00:04,000", 4, "B")}},
        {"inner white space of the text kept, ends trimmed", "1\n00:00:01,000 --> 00:00:02,500\n  a \n b\u3000\n\n",
            {line("1", "00:00:01,000", 1, "00:00:02,500", 2.5, "a \n b")}},
    };
    // Several cases show text swallowing a would-be header: an index followed by a space, and dot
    // headers in a file that has comma ones. jsTrim also trims the ideographic space.
    for (const auto& c : cases)
        EXPECT_EQ(fromSrt(c.text), c.lines) << c.name;
}

TEST(CorrectFormat, Times_AreNormalised)
{
    // The fraction is read as a decimal fraction of a second: ",25" becomes 250 ms, not 25.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0:00:01,5", "00:00:01,500"},
        {"0:00:02,25", "00:00:02,250"},
        {"1:02:03.4", "01:02:03,400"},
        {"12:34:56,789", "12:34:56,789"},
        {"1:2:3,45", "01:02:03,450"},
    };
    for (const auto& [raw, normalised] : cases)
        EXPECT_EQ(correctFormat(raw), normalised) << raw;
}

TEST(FixedStrDigit, DigitStrings_FitTheWidth)
{
    // The default pads at the end, as for fractions; passing false pads at the front, as for clock
    // fields.
    EXPECT_EQ(fixed_str_digit(3, "5"), "500");
    EXPECT_EQ(fixed_str_digit(3, "25"), "250");
    EXPECT_EQ(fixed_str_digit(3, "123"), "123");
    EXPECT_EQ(fixed_str_digit(3, "12345"), "123");
    EXPECT_EQ(fixed_str_digit(2, "7", false), "07");
    EXPECT_EQ(fixed_str_digit(2, "789", false), "78");
}

TEST(TimestampToSeconds, NormalisedTimes_RoundToTheMillisecond)
{
    // Exact equality holds because canonical times are converted from whole milliseconds. 10.2 and
    // 12.345 are the report test's raw values.
    const std::vector<std::pair<std::string, double>> cases{
        {"00:00:01,500", 1.5},
        {"01:02:03,400", 3723.4},
        {"00:00:00,000", 0},
        {"00:01:23,456", 83.456},
        {"99:59:59,999", 359999.999},
        {"00:00:10,200", 10.2},
        {"00:00:12,345", 12.345},
    };
    for (const auto& [time, seconds] : cases)
        EXPECT_EQ(timestampToSeconds(time), seconds) << time;
}

TEST(ToSrt, Lines_AreWrittenWithCrLfAndABlankLineAfterEach)
{
    // An empty list gives empty text, with no trailing blank line.
    EXPECT_EQ(toSrt({}), "");
    EXPECT_EQ(toSrt({kFirst, line("2", "00:00:03,000", 3, "00:00:04,000", 4, "a\nb\nc")}),
        "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello there\r\n\r\n"
        "2\r\n00:00:03,000 --> 00:00:04,000\r\na\r\nb\r\nc\r\n\r\n");
}

TEST(ToSrt, ParsedLines_ReadBackUnchanged)
{
    // Dot-form times, a BOM and padded text all normalise on the first read. After that, writing
    // and reading again must change nothing, index numbers included.
    const auto lines = fromSrt("\xEF\xBB\xBF"
                               "3\n0:00:01.5 --> 0:00:02.25\n  Été \n\n9\n0:00:03.000 --> 0:00:04.000\na\nb\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(fromSrt(toSrt(lines)), lines);
}

TEST(SrtCodec, SubtitlesWithin_CutsToTheClipAndStartsAtZero)
{
    const auto lines = fromSrt("1\n00:00:01,000 --> 00:00:03,000\nBefore and in\n\n"
                               "2\n00:00:03,500 --> 00:00:04,250\nInside\n\n"
                               "3\n00:00:04,000 --> 00:00:09,000\nIn and after\n\n"
                               "4\n00:00:09,000 --> 00:00:10,000\nAfter\n");
    // From 2 to 6.5: the first line is cut to start at the clip, the middle one is shifted, the
    // third is cut at the clip's end, and the fourth lies outside.
    const auto within = subtitlesWithin(lines, 2.0, 6.5);
    ASSERT_EQ(within.size(), 3u);
    EXPECT_EQ(toSrt(within),
        "1\r\n00:00:00,000 --> 00:00:01,000\r\nBefore and in\r\n\r\n"
        "2\r\n00:00:01,500 --> 00:00:02,250\r\nInside\r\n\r\n"
        "3\r\n00:00:02,000 --> 00:00:04,500\r\nIn and after\r\n\r\n");
    EXPECT_TRUE(subtitlesWithin(lines, 20, 30).empty());
    // Rounding to the millisecond drops the 0.4 ms, and a negative time clamps to zero.
    EXPECT_EQ(srtTimestamp(3725.0004), "01:02:05,000");
    EXPECT_EQ(srtTimestamp(-1), "00:00:00,000");
}

TEST(SrtCodec, SubtitlesOfJoin_PlaceEachClipsLinesWhereItStartsInOneNumbering)
{
    const auto lines = fromSrt("1\n00:00:01,000 --> 00:00:03,000\nOne\n\n"
                               "2\n00:00:10,000 --> 00:00:12,000\nTwo\n\n"
                               "3\n00:00:20,000 --> 00:00:25,000\nThree\n");
    // Out of order; the second clip's frames start 20 ms after its start time, so its line ends where the
    // third clip starts.
    const auto joined = subtitlesOfJoin(lines, {{9.5, 12.0, 0}, {19.0, 22.0, 2.52}, {0.5, 3.0, 5.5}});
    EXPECT_EQ(toSrt(joined),
        "1\r\n00:00:00,500 --> 00:00:02,500\r\nTwo\r\n\r\n"
        "2\r\n00:00:03,520 --> 00:00:05,500\r\nThree\r\n\r\n"
        "3\r\n00:00:06,000 --> 00:00:08,000\r\nOne\r\n\r\n");
    // A stretch with no overlapping line gives an empty list.
    EXPECT_TRUE(subtitlesOfJoin(lines, {{30, 40, 0}}).empty());
}
