/*
 * Checks three things about project documents: the members of a built document come out in a fixed
 * order, it reads back to the same data, and unneeded members are ignored. It also checks that
 * documents without the two lists are refused, comparing each refusal's exact text.
 */
#include "formats/project_file.h"

#include <gtest/gtest.h>

#include "tests/support/error_text.h"

using namespace vantelo::formats;

namespace {

const ProjectMetadata kMetadata{"1.0.0", 1765771597123, {"Linux", "x86_64", "6.1.0", "linux"}};
// The subtitle text holds a quote, a line break and accented letters, and one clip has a title
// while the other has none. Reading this back therefore covers escaping and the optional field.
const ProjectDocument kDocument{
    "/v/talk.mp4",
    {{"1", "00:00:01,000", 1, "00:00:02,000", 2, "Line \"one\"\nÉté"},
        {"2", "00:00:02,000", 2, "00:00:03,500", 3.5, ""}},
    {{"1700000000000", "Line", 0, 1, 1, 3.5, 2500, std::nullopt}, {"1700000000001", "Line", 0, 1, 1, 3.5, 2500, "T"}},
};

// The text is parsed first, so the reader sees real JSON; the result is what errorTextOf gives for
// that call.
std::string refusal(const std::string& json)
{
    return vantelo::testing::errorTextOf([&] { readProjectDocument(Json::parse(json)); });
}

} // namespace

TEST(BuildProjectDocument, Document_HasItsMembersInOrder)
{
    EXPECT_EQ(jsonText(buildProjectDocument(kMetadata, {"/v/a.mp4", {}, {}})),
        R"({"metadata":{"appVersion":"1.0.0","dateTime":1765771597123,"os":{"type":"Linux","arch":"x86_64",)"
        R"("version":"6.1.0","platform":"linux"}},"inputVideoPath":"/v/a.mp4","srtArray":[],"clips":[]})");
}

TEST(ReadProjectDocument, BuiltDocument_ReadsBack)
{
    const ProjectDocument read = readProjectDocument(buildProjectDocument(kMetadata, kDocument));
    EXPECT_EQ(read.inputVideoPath, kDocument.inputVideoPath);
    EXPECT_EQ(read.srtArray, kDocument.srtArray);
    EXPECT_EQ(read.clips, kDocument.clips);
}

TEST(ReadProjectDocument, ExtraMembersAndNoMetadata_AreIgnored)
{
    const auto read = readProjectDocument(Json::parse(R"({"extra":1,"clips":[],"srtArray":[],"inputVideoPath":"/x"})"));
    EXPECT_EQ(read.inputVideoPath, "/x");
    EXPECT_TRUE(read.clips.empty());
    // An inputVideoPath that is a number reads as empty instead of refusing the file.
    EXPECT_EQ(readProjectDocument(Json::parse(R"({"clips":[],"srtArray":[],"inputVideoPath":5})")).inputVideoPath, "");
}

TEST(ReadProjectDocument, MissingLists_AreRefused)
{
    EXPECT_EQ(refusal(R"({"srtArray":[]})"), "The project file has no clips list");
    EXPECT_EQ(refusal(R"({"clips":{},"srtArray":[]})"), "The project file has no clips list");
    EXPECT_EQ(refusal(R"({"clips":[]})"), "The project file has no srtArray list");
    EXPECT_EQ(refusal(R"([1,2])"), "The project file does not hold a project document");
    EXPECT_EQ(refusal(R"({"clips":[],"srtArray":[{"id":"1"}]})"), "srtArray[0] has no startTime");
}
