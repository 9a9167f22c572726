// vantelo-cut on generated videos whose frames carry their numbers: every cut must start on the
// requested frame, hold every frame after it once, keep one frame duration throughout, decode
// without an error, keep the source's codec and size, and sound where the picture is.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/media_checks.h"

using namespace vantelo::testing;
namespace fs = std::filesystem;

namespace {

struct Source {
    const char* name;
    const char* file;
    /** Frames per second as FFmpeg takes it, and as a number. */
    const char* rate;
    double fps;
    std::vector<std::string> codec;
    /** A keyframe's frame number and the GOP boundary after it: cuts start and end on or off them. */
    int keyframe;
    int boundary;
};

const Source kSources[] = {
    {"H.264 MP4 with B-frames", "h264.mp4", "30", 30, {"-c:v", "libx264", "-g", "60", "-bf", "3"}, 60, 120},
    // With PCM sound, as cameras write it.
    {"H.264 MOV at 29.97 fps", "h264.mov", "30000/1001", 30000.0 / 1001,
        {"-c:v", "libx264", "-g", "60", "-c:a", "pcm_s16le"}, 60, 120},
    {"HEVC MP4 with B-frames", "hevc.mp4", "30", 30,
        {"-c:v", "libx265", "-x265-params", "keyint=60:bframes=4:log-level=error", "-tag:v", "hvc1"}, 60, 120},
    // Its only keyframe is the first frame: a start on it is a start at the beginning.
    {"H.264 with one keyframe", "onekey.mp4", "30", 30, {"-c:v", "libx264", "-g", "1000"}, 0, 120},
};

class SmartCutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fs::create_directories(folder());
        for (const Source& source : kSources)
            makeNumberedVideo(path(source.file), source.rate, 7, source.codec);
    }
    static void TearDownTestSuite() { fs::remove_all(folder()); }

    static fs::path folder() { return fs::temp_directory_path() / "vantelo-smart-cut-test"; }
    static std::string path(const std::string& name) { return (folder() / name).string(); }
};

/** Seconds as the editor writes them: milliseconds, the shortest text that reads back the same. */
std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::round(seconds * 1000) / 1000);
    return text;
}

ToolRun cut(const std::string& source, double start, double end, const std::string& output)
{
    return runTool(VANTELO_CUT_BIN,
        {"-ss", secondsText(start), "-to", secondsText(end), "-i", "file:" + source, "-progress", "pipe:1", "-y",
            "file:" + output});
}

/** Decode times rise, and the frames are shown one frame duration apart throughout. */
void expectEvenPicture(const std::string& output)
{
    const std::vector<PacketTimes> packets = packetTimes(output, "v:0");
    std::vector<std::int64_t> shown;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        shown.push_back(packets[i].pts);
        if (i > 0)
            EXPECT_GT(packets[i].dts, packets[i - 1].dts) << "decode times rise at packet " << i;
        EXPECT_LE(packets[i].dts, packets[i].pts);
    }
    std::sort(shown.begin(), shown.end());
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i] - shown[i - 1], shown[1] - shown[0]) << "one frame duration at frame " << i;
}

void expectSourceFormat(const std::string& output, const std::string& input)
{
    for (const char* entry : {"codec_name", "width", "height", "avg_frame_rate", "pix_fmt"})
        EXPECT_EQ(videoStreamEntry(output, entry), videoStreamEntry(input, entry)) << entry;
}

/** A clip of a join by its first and last frame numbers. */
struct Frames {
    int first;
    int last;
};

ToolRun join(const std::string& source, const std::vector<Frames>& clips, double fps, const std::string& mode,
    const std::string& output)
{
    std::string ranges;
    for (const Frames& clip : clips)
        ranges += (ranges.empty() ? "" : ",") + secondsText((clip.first - 0.6) / fps) + "-"
            + secondsText((clip.last + 0.4) / fps);
    return runTool(VANTELO_CUT_BIN,
        {"-join", ranges, "-mode", mode, "-i", "file:" + source, "-progress", "pipe:1", "-y", "file:" + output});
}

/** The "clip_start_us=" lines of a run, in microseconds. */
std::vector<long long> clipStarts(const std::string& out)
{
    std::vector<long long> starts;
    const std::string key = "clip_start_us=";
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
        starts.push_back(std::stoll(out.substr(at + key.size())));
    return starts;
}

} // namespace

TEST_F(SmartCutTest, Cuts_AreFrameExactWithOneFrameDurationAndSoundInStep)
{
    for (const Source& source : kSources)
        for (const bool startOnKeyframe : {true, false})
            for (const bool endOnBoundary : {true, false}) {
                const int first = startOnKeyframe ? source.keyframe : source.keyframe + 15;
                const int last = endOnBoundary ? source.boundary - 1 : source.boundary + 40;
                SCOPED_TRACE(std::string(source.name) + (startOnKeyframe ? ", start on a keyframe" : ", start inside")
                    + (endOnBoundary ? ", end on a GOP boundary" : ", end inside"));
                const std::string input = path(source.file);
                const std::string output
                    = path(std::string("clip.") + fs::path(source.file).extension().string().substr(1));
                // Between two frames' times, as a subtitle's millisecond time falls.
                const double start = first == 0 ? 0 : (first - 0.6) / source.fps;
                const double end = (last + 0.4) / source.fps;
                const ToolRun run = cut(input, start, end, output);
                ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

                std::vector<int> expected;
                for (int frame = first; frame <= last; ++frame)
                    expected.push_back(frame);
                EXPECT_EQ(frameNumbers(output), expected);
                EXPECT_EQ(decodeErrors(output), "");

                expectEvenPicture(output);
                expectSourceFormat(output, input);
                EXPECT_GE(lowestPsnr(output, input, first), 40.0);

                // The first beep to start after the clip's first frame, at the next whole second of the source.
                const double clipStart = first / source.fps;
                const std::vector<double> onsets = soundOnsets(output);
                ASSERT_FALSE(onsets.empty());
                EXPECT_NEAR(onsets[0], std::ceil(clipStart + 0.001) - clipStart, 0.001);
            }
}

TEST_F(SmartCutTest, SourcesItCannotCutExactly_AreDeclinedWithAReasonAndNoFile)
{
    const std::string vp9 = path("other.mkv");
    makeNumberedVideo(vp9, "30", 2, {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"});
    const std::string output = path("declined.mp4");
    const ToolRun run = cut(vp9, 0.5, 1.5, output);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.out.find("fallback="), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(output));

    const std::string damaged = path("damaged.mp4");
    std::ofstream(damaged) << "not a video";
    const ToolRun failed = cut(damaged, 0, 1, output);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("cannot open the video"), std::string::npos) << failed.err;
}

TEST_F(SmartCutTest, Joins_RunOnAcrossEveryJoinInPictureAndSound)
{
    struct Case {
        const char* name;
        std::vector<Frames> clips;
    };
    // Every beep lies well inside a clip, so each one's onset is heard where its frame is shown.
    const Case cases[] = {
        {"two clips from one source", {{15, 70}, {100, 160}}},
        {"clips out of order", {{130, 170}, {20, 50}}},
        {"one clip", {{75, 140}}},
    };
    for (const Source& source : kSources)
        for (const char* mode : {"smart", "reencode"})
            for (const Case& joined : cases) {
                SCOPED_TRACE(std::string(source.name) + ", " + mode + ", " + joined.name);
                const std::string input = path(source.file);
                const std::string output = path("joined.mp4");
                const ToolRun run = join(input, joined.clips, source.fps, mode, output);
                ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

                std::vector<int> expectedFrames;
                std::vector<double> expectedOnsets;
                std::vector<long long> expectedStarts;
                int framesBefore = 0;
                for (const Frames& clip : joined.clips) {
                    const double offset = framesBefore / source.fps;
                    expectedStarts.push_back(std::llround(offset * 1e6));
                    for (int frame = clip.first; frame <= clip.last; ++frame)
                        expectedFrames.push_back(frame);
                    for (int beep = static_cast<int>(std::ceil(clip.first / source.fps));
                         beep < (clip.last + 1) / source.fps; ++beep)
                        expectedOnsets.push_back(offset + beep - clip.first / source.fps);
                    framesBefore += clip.last - clip.first + 1;
                }
                EXPECT_EQ(frameNumbers(output), expectedFrames);
                EXPECT_EQ(decodeErrors(output), "");
                expectEvenPicture(output);
                expectSourceFormat(output, input);
                const std::vector<long long> starts = clipStarts(run.out);
                ASSERT_EQ(starts.size(), expectedStarts.size()) << run.out;
                for (std::size_t i = 0; i < starts.size(); ++i)
                    EXPECT_NEAR(starts[i], expectedStarts[i], 1) << "clip " << i;

                const std::vector<double> onsets = soundOnsets(output);
                ASSERT_EQ(onsets.size(), expectedOnsets.size());
                for (std::size_t i = 0; i < onsets.size(); ++i)
                    EXPECT_NEAR(onsets[i], expectedOnsets[i], 0.001) << "beep " << i;
                // One encoder's packets back to back: no gap and no overlap at a join.
                const std::vector<PacketTimes> sound = packetTimes(output, "a:0");
                for (std::size_t i = 1; i < sound.size(); ++i)
                    EXPECT_EQ(sound[i].pts, sound[i - 1].pts + sound[i - 1].duration) << "sound packet " << i;
            }
}
