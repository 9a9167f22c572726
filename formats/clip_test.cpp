/*
 * Checks that makeClip takes its text and start from the first line and its end from the last, and
 * that clipFromJson reads toJson's output back and names the offending member in each refusal.
 */
#include "formats/clip.h"

#include <gtest/gtest.h>

using namespace vantelo::formats;

TEST(MakeClip, Range_TakesTimesAndTextFromItsEndLines)
{
    const std::vector<SubtitleLine> lines{
        {"1", "00:00:10,200", 10.2, "00:00:11,000", 11, "first"},
        {"2", "00:00:11,000", 11, "00:00:12,345", 12.345, "second"},
    };
    // Indices 0 and 1 give start 10.2 from the first line and end 12.345 from the second; the text
    // is the first line's only.
    const Clip clip = makeClip("1700000000000", lines, 0, 1);
    EXPECT_EQ(clip, (Clip{"1700000000000", "first", 0, 1, 10.2, 12.345, 2145.0000000000014, std::nullopt}));
    EXPECT_EQ(jsonText(toJson(clip)),
        R"({"id":"1700000000000","text":"first","startIndex":0,"endIndex":1,"start":10.2,"end":12.345,)"
        R"("duration":2145.0000000000014,"title":null})");
}

TEST(ClipFromJson, Records_ReadBackAndBadMembersAreNamed)
{
    const Clip titled{"1", "t", 2, 6, 1.5, 3, 1500, "Name"};
    EXPECT_EQ(clipFromJson(toJson(titled), "clips[0]"), titled);
    // A title member removed entirely must read as unset, the same as a null title.
    Json noTitle = toJson(titled);
    noTitle.erase("title");
    EXPECT_EQ(clipFromJson(noTitle, "clips[0]").title, std::nullopt);

    // Each case breaks one member and expects a message built from "clips[3]" and that member;
    // "[1]" fails earlier because it is no object.
    const std::vector<std::pair<std::string, std::string>> broken{
        {R"({"text":"t","startIndex":0,"endIndex":1,"start":0,"end":1,"duration":1})", "clips[3] has no id"},
        {R"({"id":"1","text":"t","startIndex":0.5,"endIndex":1,"start":0,"end":1,"duration":1})",
            "clips[3].startIndex is not a whole number"},
        {R"({"id":"1","text":"t","startIndex":4.4e40,"endIndex":1,"start":0,"end":1,"duration":1})",
            "clips[3].startIndex is out of range"},
        {R"({"id":"1","text":"t","startIndex":0,"endIndex":1,"start":"0","end":1,"duration":1})",
            "clips[3].start is not a number"},
        {R"({"id":"1","text":"t","startIndex":0,"endIndex":1,"start":0,"end":1,"duration":1,"title":5})",
            "clips[3].title is not a text"},
        {R"([1])", "clips[3] is not an object"},
    };
    // A record that reads without throwing counts as a failure; otherwise the message must match
    // exactly.
    for (const auto& [json, message] : broken) {
        try {
            clipFromJson(Json::parse(json), "clips[3]");
            ADD_FAILURE() << "accepted " << json;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}
