/*
 * Pins the exact text the report builders and usNumericDateTime produce, using one plain clip with
 * no name and one whose name and content need escaping, quoting and cleaning. The expected strings
 * fix how a clip name becomes a file name and how a repeated name gets a numeric suffix. They also
 * fix how times and durations print and which CSV cells are quoted or marked as text.
 */
#include "formats/reports.h"

#include <gtest/gtest.h>

using namespace vantelo::formats;

namespace {

// The expected texts show times cut rather than rounded to the millisecond: 1.005 is stored just
// below itself and prints as 00:00:01:004, and 10.2 prints as 00:00:10:199.
const Clip kPlain{"1", "Hello world", 0, 1, 1.005, 4.2, 3195.0000000000005, std::nullopt};
// The name "My Clip!" becomes my_clip_.mp4 in every report: it is lowered, and the space and the
// '!' each turn into an underscore.
const Clip kTricky{"2", "Say \"hi\", then\nleave", 2, 6, 10.2, 12.345, 2145.0000000000014, "My Clip!"};

} // namespace

TEST(BuildTextReport, OneClip_HasElevenLinesAndNoFinalBreak)
{
    const std::string report = buildTextReport({kPlain}, "talk", "mp4", "/v/talk.mp4", "12/15/2026 4:06:37 AM");
    EXPECT_EQ(report,
        "Vantelo Export Utility\n"
        "Generated: 12/15/2026 4:06:37 AM\n"
        "Video: /v/talk.mp4\n"
        "--------------------------------------------\n"
        "\n"
        "#1\n"
        "Title: talk_1_2.mp4\n"
        "Content: Hello world\n"
        "Start: 00:00:01:004\n"
        "End: 00:00:04:200\n"
        "Duration: 3 sec");
}

TEST(BuildTextReport, SeveralClips_AreNumberedInOrder)
{
    const std::string report = buildTextReport({kTricky, kPlain}, "talk", "mp4", "p", "g");
    EXPECT_NE(report.find("#1\nTitle: my_clip_.mp4\nContent: Say \"hi\", then\nleave\n"), std::string::npos);
    // Entries are separated by exactly one blank line, and each duration shows as whole seconds
    // only, here "2 sec".
    EXPECT_NE(report.find("Duration: 2 sec\n\n#2\nTitle: talk_1_2.mp4\n"), std::string::npos);
}

TEST(BuildReports, ClipsWithOneName_AreListedUnderTheFilesTheExportWrites)
{
    // Two clips with one name: the second file gains "_2", and all three formats list that same
    // name.
    const std::vector<Clip> twins{kTricky, kTricky};
    EXPECT_NE(buildTextReport(twins, "talk", "mp4", "p", "g").find("#2\nTitle: my_clip__2.mp4\n"), std::string::npos);
    EXPECT_NE(buildJsonReport(twins, "talk", "mp4").find("\"title\": \"my_clip__2.mp4\""), std::string::npos);
    EXPECT_NE(buildCsvReport(twins, "talk", "mp4").find("\nmy_clip__2.mp4,"), std::string::npos);
}

TEST(BuildJsonReport, Clips_AreLaidOutWithTwoSpaces)
{
    EXPECT_EQ(buildJsonReport({kTricky}, "talk", "mp4"),
        "[\n"
        "  {\n"
        "    \"title\": \"my_clip_.mp4\",\n"
        "    \"content\": \"Say \\\"hi\\\", then\\nleave\",\n"
        "    \"start\": \"00:00:10:199\",\n"
        "    \"end\": \"00:00:12:345\",\n"
        "    \"duration\": \"2 sec\",\n"
        "    \"raw\": {\n"
        "      \"start\": 10.2,\n"
        "      \"end\": 12.345,\n"
        "      \"duration\": 2145.0000000000014\n"
        "    }\n"
        "  }\n"
        "]");
}

TEST(BuildCsvReport, Values_AreQuotedOnlyWhereNeeded)
{
    // An empty content stays an empty, unquoted cell, and a bare CR forces quotes. The third clip
    // has the same name as the second, so it becomes talk_1_2_2.mp4.
    Clip empty = kPlain;
    empty.text = "";
    Clip carriage = kPlain;
    carriage.text = "a\rb";
    EXPECT_EQ(buildCsvReport({kTricky, empty, carriage}, "talk", "mp4"),
        "TITLE,CONTENT,START,END,DURATION,RAW_START,RAW_END,RAW_DURATION\n"
        "my_clip_.mp4,\"Say \"\"hi\"\", then\nleave\",00:00:10:199,00:00:12:345,2 sec,10.2,12.345,2145.0000000000014\n"
        "talk_1_2.mp4,,00:00:01:004,00:00:04:200,3 sec,1.005,4.2,3195.0000000000005\n"
        "talk_1_2_2.mp4,\"a\rb\",00:00:01:004,00:00:04:200,3 sec,1.005,4.2,3195.0000000000005");
}

TEST(BuildCsvReport, CellsThatStartLikeAFormula_StayText)
{
    const struct {
        const char* text;
        const char* cell;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1", "'+1"},
        {"- Hi", "'- Hi"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rReturn", "\"'\rReturn\""},
        {"Plain = text", "Plain = text"},
    };
    // A leading =, +, -, @, tab or CR gets an apostrophe. Quoting then applies to the marked
    // value, so doubled quotes and the CR still force quotes. An '=' later in the text changes
    // nothing.
    for (const auto& c : cases) {
        Clip clip = kPlain;
        clip.text = c.text;
        const std::string csv = buildCsvReport({clip}, "talk", "mp4");
        EXPECT_NE(csv.find("talk_1_2.mp4," + std::string(c.cell) + ",00:00:01:004"), std::string::npos) << csv;
    }
}

TEST(UsNumericDateTime, Times_UseTwelveHourClock)
{
    std::tm morning{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 5 December 2026. Hour 0 shows as 12
    // AM and hour 13 as 1 PM, with no zero padding on month, day or hour.
    morning.tm_year = 126;
    morning.tm_mon = 11;
    morning.tm_mday = 5;
    morning.tm_hour = 0;
    morning.tm_min = 6;
    morning.tm_sec = 7;
    EXPECT_EQ(usNumericDateTime(morning), "12/5/2026 12:06:07 AM");
    std::tm afternoon = morning;
    afternoon.tm_hour = 13;
    EXPECT_EQ(usNumericDateTime(afternoon), "12/5/2026 1:06:07 PM");
}
