// WebVTT and ASS/SSA files read as subtitle lines, from hand-written files of the shapes found in
// the wild: players' WebVTT with styles, notes and voice tags, automatic captions that roll, and
// subtitle editors' ASS scripts.
#include "formats/subtitle_readers.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "formats/srt_codec.h"

using namespace vantelo::formats;

namespace {

std::string fixture(const std::string& name)
{
    std::ifstream file(std::string(VANTELO_FORMATS_TESTDATA) + "/subtitles/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(SubtitleReaders, Fixtures_ReadAsTheLinesAPersonSees)
{
    const struct {
        const char* file;
        SubtitleFormat format;
        const char* srt;
    } cases[] = {
        {"talk.vtt", SubtitleFormat::WEBVTT,
            "1\r\n00:00:01,000 --> 00:00:03,500\r\nWelcome back,\r\neveryone & friends\r\n\r\n"
            "2\r\n00:00:04,250 --> 00:00:06,000\r\nWe walked the whole river.\r\n\r\n"
            "3\r\n01:02:03,004 --> 01:02:05,000\r\nLate <b> \xC3\xA9t\xC3\xA9\r\n\r\n"},
        // Each line once, from the cue that typed it in to the next one's start.
        {"rolling.vtt", SubtitleFormat::WEBVTT,
            "1\r\n00:00:00,000 --> 00:00:02,350\r\nso today we walk\r\n\r\n"
            "2\r\n00:00:02,360 --> 00:00:04,870\r\nthe whole river\r\n\r\n"
            "3\r\n00:00:04,880 --> 00:00:07,000\r\nfrom its source\r\n\r\n"},
        // In order of their start; the comment and the drawing are no lines.
        {"talk.ass", SubtitleFormat::ASS,
            "1\r\n00:00:01,000 --> 00:00:03,500\r\nWelcome back to the show\r\n\r\n"
            "2\r\n00:00:04,250 --> 00:00:06,000\r\nWe walked, the whole river\r\nfrom its source.\r\n\r\n"
            "3\r\n00:00:10,000 --> 00:00:11,000\r\nThe end\r\n\r\n"},
        {"old.ssa", SubtitleFormat::ASS, "1\r\n00:00:01,500 --> 00:00:02,000\r\nHello, world\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const std::vector<SubtitleLine> lines = readSubtitles(c.format, fixture(c.file));
        EXPECT_EQ(toSrt(lines), c.srt) << c.file;
        // Saved as SubRip, they read back as the same lines.
        EXPECT_EQ(fromSrt(toSrt(lines)), lines) << c.file;
    }
}

TEST(SubtitleReaders, OddShapes_AreReadOrPassedOver)
{
    const struct {
        const char* what;
        SubtitleFormat format;
        std::string text;
        const char* srt;
    } cases[] = {
        {"WebVTT without its header, with CR LF", SubtitleFormat::WEBVTT,
            "00:00:01.000 --> 00:00:02.000\r\nOne\r\n\r\n00:00:02.000 --> 00:00:03.000\r\nTwo\r\n",
            "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:02,000 --> 00:00:03,000\r\nTwo\r\n\r\n"},
        {"a broken timing and a cue ending before it starts", SubtitleFormat::WEBVTT,
            "WEBVTT\n\n00:0x.000 --> 00:02.000\nBroken\n\n00:05.000 --> 00:04.000\nBackward\n\n00:06.000 --> "
            "00:07.000\nKept\n",
            "1\r\n00:00:06,000 --> 00:00:07,000\r\nKept\r\n\r\n"},
        {"an unclosed tag and an unknown reference", SubtitleFormat::WEBVTT,
            "WEBVTT\n\n00:01.000 --> 00:02.000\nfish &chips; <i\n",
            "1\r\n00:00:01,000 --> 00:00:02,000\r\nfish &chips;\r\n\r\n"},
        {"an empty file", SubtitleFormat::WEBVTT, "", ""},
        // SubRip writes two digits of hours.
        {"a cue past 99 hours", SubtitleFormat::WEBVTT, "WEBVTT\n\n99:59:59.000 --> 100:00:01.000\nLate\n", ""},
        {"a script without events", SubtitleFormat::ASS, "[Script Info]\nTitle: x\n", ""},
        {"columns in another order", SubtitleFormat::ASS,
            "[Events]\nFormat: Start, End, Text\nDialogue: 0:00:01.00,0:00:02.00,A, with a comma\n",
            "1\r\n00:00:01,000 --> 00:00:02,000\r\nA, with a comma\r\n\r\n"},
        {"a Format line without times", SubtitleFormat::ASS, "[Events]\nFormat: Layer, Text\nDialogue: 0,Nothing\n",
            ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toSrt(readSubtitles(c.format, c.text)), c.srt) << c.what;
}

TEST(SubtitleReaders, Extensions_NameTheirFormat)
{
    EXPECT_EQ(subtitleFormatOf("SRT"), SubtitleFormat::SRT);
    EXPECT_EQ(subtitleFormatOf("vtt"), SubtitleFormat::WEBVTT);
    EXPECT_EQ(subtitleFormatOf("Ass"), SubtitleFormat::ASS);
    EXPECT_EQ(subtitleFormatOf("ssa"), SubtitleFormat::ASS);
    EXPECT_EQ(subtitleFormatOf("sub"), std::nullopt);
    EXPECT_EQ(subtitleExtensions().size(), 4u);
}
