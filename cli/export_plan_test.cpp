#include "cli/export_plan.h"

#include <gtest/gtest.h>

#include "cli/usage_error.h"
#include "services/errors.h"

using namespace vantelo;
using cli::exportOptionsFrom;

namespace {

formats::ProjectDocument project(std::string video)
{
    formats::ProjectDocument document;
    document.inputVideoPath = std::move(video);
    document.clips.push_back({"3", "One", 0, 1, 1.5, 4, 2500, std::string("Intro: part 1")});
    document.clips.push_back({"7", "Two", 2, 4, 6, 9.25, 3250, std::nullopt});
    return document;
}

} // namespace

TEST(ExportOptions, ReadsEveryOptionInAnyOrder)
{
    const auto options
        = exportOptionsFrom({"--jobs", "3", "talk.vnl", "--srt", "--out", "/tmp/out", "--clips", "7,3", "--dry-run"});
    EXPECT_EQ(options.project, "talk.vnl");
    EXPECT_EQ(options.outFolder, "/tmp/out");
    EXPECT_EQ(options.clipIds, (std::vector<std::string>{"7", "3"}));
    EXPECT_TRUE(options.subtitles);
    EXPECT_TRUE(options.dryRun);
    EXPECT_EQ(options.jobs, 3);

    const auto defaults = exportOptionsFrom({"talk.vnl"});
    EXPECT_EQ(defaults.jobs, 1);
    EXPECT_FALSE(defaults.outFolder || defaults.clipIds || defaults.subtitles || defaults.dryRun);
}

TEST(ExportOptions, RefusesMistakesAsUsageErrors)
{
    const std::vector<std::vector<std::string>> mistakes{
        {},
        {"a.vnl", "b.vnl"},
        {"a.vnl", "--jobs"},
        {"a.vnl", "--jobs", "0"},
        {"a.vnl", "--jobs", "2x"},
        {"a.vnl", "--jobs", "65"},
        {"a.vnl", "--clips", "1,,2"},
        {"a.vnl", "--clips", ""},
        {"a.vnl", "--clips", "1,"},
        {"a.vnl", "--force"},
    };
    for (const auto& args : mistakes)
        EXPECT_THROW(exportOptionsFrom(args), cli::UsageError) << testing::PrintToString(args);
}

TEST(PlannedCuts, NamesClipsAsTheEditorAndCutsIntoPartialNames)
{
    const auto cuts = cli::plannedCuts(project("/media/my talk.mp4"), std::nullopt, "/out/");
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].fileName, "intro__part_1.mp4");
    EXPECT_EQ(cuts[1].output, "/out/my_talk_3_5.mp4");
    EXPECT_EQ(cuts[1].partialOutput, "/out/my_talk_3_5.part.mp4");
    const std::vector<std::string> expected{"-ss", "6", "-to", "9.25", "-i", "file:/media/my talk.mp4", "-c:a", "copy",
        "-progress", "pipe:1", "-nostats", "-y", "/out/my_talk_3_5.part.mp4"};
    EXPECT_EQ(cuts[1].arguments, expected);
}

TEST(PlannedCuts, TakesChosenClipsInTheirOrderAndRefusesUnknownIdsAndRelativeVideos)
{
    const auto cuts = cli::plannedCuts(project("/media/talk.mov"), std::vector<std::string>{"7", "3"}, "/out/");
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].clipId, "7");
    EXPECT_EQ(cuts[1].clipId, "3");
    EXPECT_THROW(
        cli::plannedCuts(project("/media/talk.mov"), std::vector<std::string>{"4"}, "/out/"), std::runtime_error);
    for (const char* video : {"talk.mp4", "-i.mp4", "concat:a.mp4|b.mp4", ""})
        EXPECT_THROW(cli::plannedCuts(project(video), std::nullopt, "/out/"), services::AppError) << video;
}

TEST(ShellCommandLine, QuotesWhatAShellWouldReadOtherwise)
{
    EXPECT_EQ(cli::shellCommandLine("/usr/bin/ffmpeg", {"-ss", "1.5", "file:/a b/it's $(x).mp4", ""}),
        "/usr/bin/ffmpeg -ss 1.5 'file:/a b/it'\\''s $(x).mp4' ''");
}
