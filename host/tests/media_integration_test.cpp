// The media tool for real: FFmpeg started through the host's command table on media made here.
#include <filesystem>
#include <fstream>

#include <QProcess>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include "formats/naming.h"
#include "media/clip_cut.h"
#include "media/media_tool.h"
#include "media/transcription.h"
#include "services/errors.h"
#include "shell/host_scopes.h"
#include "shell/qt_host_services.h"
#include "shell/window_manager.h"
#include "tests/support/run_task.h"

using namespace vantelo;
using vantelo::testing::runTask;
namespace fs = std::filesystem;

namespace {

// Runs a program to its end, waiting up to 120000 ms (two minutes). It expects exit code zero,
// shows standard error if that fails, and returns standard output.
QByteArray run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

double durationOf(const std::string& file)
{
    // ffprobe prints only the container duration in seconds, as a single bare CSV value that is
    // parsed as a double.
    return run(QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
            QString::fromStdString(file)})
        .trimmed()
        .toDouble();
}

QByteArray streamsOf(const std::string& file)
{
    // Prints the codec type of each stream on its own line in stream order, so a file with picture
    // then sound gives "video\naudio".
    return run(QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
            QString::fromStdString(file)})
        .trimmed();
}

/** The mean luma (Y plane, unconverted) of the first decoded 64 × 64 video frame. */
double firstFrameLuma(const std::string& file)
{
    // In raw yuv420p output the Y plane comes first at one byte per pixel, so the first 64 × 64
    // bytes are exactly the frame's luma values.
    constexpr int kPixels = 64 * 64;
    const QByteArray frame = run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), QString::fromStdString(file),
            QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-")});
    // Returns -1 when the decoder produced less than a full Y plane, which fails any luma check
    // below.
    if (frame.size() < kPixels)
        return -1;
    double sum = 0;
    for (int i = 0; i < kPixels; ++i)
        sum += static_cast<unsigned char>(frame[i]);
    return sum / kPixels;
}

// Each test gets its own scopes and services over the current user's folders. The window manager's
// drop callback here ignores drops.
class MediaIntegrationTest : public ::testing::Test {
protected:
    platform::AppPaths paths = platform::AppPaths::forCurrentUser();
    QWebEngineProfile profile;
    host::HostScopes scopes{paths, "http://127.0.0.1:9/v1/audio/transcriptions"};
    host::WindowManager windows{&profile,
        [](const services::WindowOptions&) { return std::make_unique<core::WindowController>(); },
        [](const QString&) {}};
    host::QtHostServices services{windows, scopes, paths};
    // The source video sits directly in Videos, outside the Vantelo folder where cuts are written.
    std::string video = (fs::path(paths.videos.toStdString()) / "source.mp4").string();

    MediaIntegrationTest()
    {
        fs::create_directories(paths.videos.toStdString() + "Vantelo");
        // Each frame's luma is 20 + 5 × its number (mod 200), so a frame tells its own position.
        run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"),
                QStringLiteral("color=black:size=64x64:rate=25:duration=8,geq=lum='20+mod(N*5,200)':cb=128:cr=128"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:duration=8"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                QStringLiteral("-shortest"), QStringLiteral("-y"), QString::fromStdString(video)});
    }
};

} // namespace

TEST_F(MediaIntegrationTest, Cut_HasPictureAndSoundAndStartsAtTheRequestedFrame)
{
    // Each mode's tool passes the host's command table and writes the clip.
    for (const media::CutMode mode : {media::CutMode::SMART, media::CutMode::REENCODE}) {
        SCOPED_TRACE(media::toText(mode));
        const std::string output = paths.videos.toStdString() + "Vantelo/cut.mp4";
        const media::CutOutcome outcome
            = runTask(media::cutClipTo(services, {video, 3, 5, output, mode, std::nullopt}, {}, nullptr));
        EXPECT_FALSE(outcome.cancelled || outcome.reencodedBecause);
        EXPECT_EQ(streamsOf(output), QByteArray("video\naudio"));
        // 5 − 3 gives the expected 2 s, with a tenth of a second allowed for frame and packet
        // boundaries.
        EXPECT_NEAR(durationOf(output), 2.0, 0.1);
        // Frame 75 (3 s at 25 fps) has luma 20 + 375 mod 200 = 195; its neighbours 190 and 200.
        EXPECT_NEAR(firstFrameLuma(output), 195, 2);
    }
}

TEST_F(MediaIntegrationTest, Previews_AreCachedMp3FilesOfTheirStretch)
{
    // The line's 2.5 and 4 give the expected 1.5 s of audio, and the 3 passed along with it shows
    // up as the "_3" suffix of the cache file.
    const formats::SubtitleLine line{"1", "", 2.5, "", 4, "x"};
    const std::string lineFile = runTask(media::lineAudio(services, video, 3, line));
    EXPECT_EQ(lineFile, media::cacheFilePath(services, video) + "_3.mp3");
    EXPECT_NEAR(durationOf(lineFile), 1.5, 0.1);
    const formats::Clip clip{"42", "", 0, 1, 1, 3.25, 2250, std::nullopt};
    EXPECT_NEAR(durationOf(runTask(media::clipAudio(services, video, clip))), 2.25, 0.1);
    // The transcription audio covers the whole 8 s source and holds sound only.
    const std::string whole = runTask(media::prepareTranscriptionAudio(services, video));
    EXPECT_NEAR(durationOf(whole), 8, 0.2);
    EXPECT_EQ(streamsOf(whole), QByteArray("audio"));
}

TEST_F(MediaIntegrationTest, FailingRun_LeavesNoCacheFile)
{
    // A text file under a video's name reaches FFmpeg, which refuses it.
    const std::string damaged = paths.videos.toStdString() + "damaged.mp4";
    std::ofstream(damaged) << "not a video";
    // The output name comes from cacheFilePath for the damaged file plus a clip suffix. Neither
    // this name nor its partial name may exist after the failure.
    const std::string output = media::cacheFilePath(services, damaged) + "_clip_1.mp3";
    try {
        runTask(media::renderClipAudio(services, damaged, output, "0", "1"));
        FAIL() << "a run on a damaged video succeeded";
    } catch (const services::AppError& error) {
        // The failure carries FFmpeg's own error text.
        EXPECT_NE(std::string(error.what()).find("Invalid data found"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(formats::partialPathOf(output)));
}
