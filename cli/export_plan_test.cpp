/*
 * Checks option reading and planning for the export command against a project made by `project`,
 * whose clips have ids 3 and 7. The option tests cover every option in mixed order, the defaults,
 * and argument lists that must each throw UsageError. The planning tests check file names and
 * paths, mode and subtitle carry-over, clip order under --clips, and refusal of unknown ids and
 * unusable video paths. The last test fixes the shell quoting.
 */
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
    // Clip 3 spans 1.5 to 4 seconds and has a title; clip 7 spans 6 to 9.25 and has none, so its
    // file name is built without one.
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
    // Default jobs is 1, and no optional setting is set without its option.
    EXPECT_FALSE(defaults.outFolder || defaults.clipIds || defaults.subtitles || defaults.dryRun);
}

TEST(ExportOptions, RefusesMistakesAsUsageErrors)
{
    // In order: no project, two projects, --jobs with no value, out of range, with trailing text,
    // and above 64; empty ids in --clips; an unknown option; an empty --join; and --join with
    // --out or with --jobs.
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
        {"a.vnl", "--join", ""},
        {"a.vnl", "--join", "/r/reel.mp4", "--out", "/out"},
        {"a.vnl", "--join", "/r/reel.mp4", "--jobs", "2"},
    };
    for (const auto& args : mistakes)
        EXPECT_THROW(exportOptionsFrom(args), cli::UsageError) << testing::PrintToString(args);
}

cli::ExportOptions optionsFor(std::vector<std::string> args)
{
    // The project goes last, so an option that takes a value cannot take the project as it.
    args.push_back("talk.vnl");
    return exportOptionsFrom(args);
}

TEST(PlannedCuts, NamesClipsAsOneExportAndCarriesTheModeAndLines)
{
    formats::ProjectDocument twins = project("/media/my talk.mp4");
    // A duplicated clip 3 makes a third cut, checked below for its numbered name.
    twins.clips.push_back(twins.clips[0]);
    twins.srtArray.push_back({"1", "00:00:01,500", 1.5, "00:00:04,000", 4, "One"});
    const auto cuts = cli::plannedCuts(twins, "/out/", optionsFor({"--srt", "--mode", "reencode"}));
    ASSERT_EQ(cuts.size(), 3u);
    EXPECT_EQ(cuts[0].fileName, "intro__part_1.mp4");
    // The second cut is clip 7; its output is the folder followed by its file name.
    EXPECT_EQ(cuts[1].cut.output, "/out/my_talk_3_5.mp4");
    // The same clip twice is written twice, the second under a numbered name.
    EXPECT_EQ(cuts[2].fileName, "intro__part_1_2.mp4");
    EXPECT_EQ(cuts[1].id, "7");
    EXPECT_EQ(cuts[1].cut.video, "/media/my talk.mp4");
    EXPECT_EQ(cuts[1].cut.start, 6);
    EXPECT_EQ(cuts[1].cut.end, 9.25);
    EXPECT_EQ(cuts[1].cut.mode, media::CutMode::REENCODE);
    EXPECT_EQ(cuts[1].cut.subtitles, twins.srtArray);
    // Without --mode the cut is SMART, and without --srt it carries no subtitles.
    EXPECT_EQ(cli::plannedCuts(twins, "/out/", optionsFor({}))[0].cut.mode, media::CutMode::SMART);
    EXPECT_FALSE(cli::plannedCuts(twins, "/out/", optionsFor({}))[0].cut.subtitles);
    EXPECT_THROW(optionsFor({"--mode", "fast"}), cli::UsageError);
}

TEST(PlannedCuts, TakesChosenClipsInTheirOrderAndRefusesUnknownIdsAndRelativeVideos)
{
    const auto cuts = cli::plannedCuts(project("/media/talk.mov"), "/out/", optionsFor({"--clips", "7,3"}));
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].id, "7");
    EXPECT_EQ(cuts[1].id, "3");
    EXPECT_THROW(
        cli::plannedCuts(project("/media/talk.mov"), "/out/", optionsFor({"--clips", "4"})), std::runtime_error);
    // A relative path, one starting with a dash, one with a protocol-style prefix and an empty one
    // must each throw AppError.
    for (const char* video : {"talk.mp4", "-i.mp4", "concat:a.mp4|b.mp4", ""})
        EXPECT_THROW(cli::plannedCuts(project(video), "/out/", optionsFor({})), services::AppError) << video;
}

TEST(PlannedJoin, JoinsTheChosenClipsInTheirOrderWithTheModeAndLines)
{
    formats::ProjectDocument document = project("/media/talk.mov");
    document.srtArray.push_back({"1", "00:00:01,500", 1.5, "00:00:04,000", 4, "One"});
    const cli::ExportOptions options
        = optionsFor({"--join", "/r/reel.mov", "--clips", "7,3", "--srt", "--mode", "reencode"});
    const media::ClipJoin join = cli::plannedJoin(document, options);
    EXPECT_EQ(join.video, "/media/talk.mov");
    EXPECT_EQ(join.output, "/r/reel.mov");
    ASSERT_EQ(join.clips.size(), 2u);
    // The first joined clip is clip 7, which starts at 6, so --clips order is kept; the second is
    // clip 3, which ends at 4.
    EXPECT_EQ(join.clips[0].start, 6);
    EXPECT_EQ(join.clips[1].end, 4);
    EXPECT_EQ(join.mode, media::CutMode::REENCODE);
    EXPECT_EQ(join.subtitles, document.srtArray);
    // Without --clips every clip of the project is joined.
    EXPECT_EQ(cli::plannedJoin(document, optionsFor({"--join", "/r/all.mov"})).clips.size(), 2u);
    // A relative video is refused for a join just as for separate cuts.
    EXPECT_THROW(cli::plannedJoin(project("talk.mov"), options), services::AppError);
}

TEST(ShellCommandLine, QuotesWhatAShellWouldReadOtherwise)
{
    // Plain words stay bare; the path with a space, a quote and $( ) is single-quoted with its
    // quote escaped, and the empty argument becomes ''.
    EXPECT_EQ(cli::shellCommandLine("/usr/bin/ffmpeg", {"-ss", "1.5", "file:/a b/it's $(x).mp4", ""}),
        "/usr/bin/ffmpeg -ss 1.5 'file:/a b/it'\\''s $(x).mp4' ''");
}
