// vantelo-cut: cuts one clip out of an MP4 or MOV with H.264 or HEVC video, frame-exact, re-encoding
// only the frames before the first keyframe in it and after the last clean cut point, and copying
// the packets between. It takes FFmpeg's shape of arguments:
//
//   vantelo-cut -ss START -to END -i file:VIDEO -progress pipe:1 -y file:OUTPUT
//
// and reports progress on standard output as FFmpeg does. Exit status: 0 done; 1 failed (the
// reason on standard error); 2 wrong arguments; 3 this clip cannot be cut exactly, and the line
// "fallback=REASON" on standard output says why (nothing was written; the caller re-encodes).

#include <charconv>
#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "media/smart_cut/audio_segment.h"
#include "media/smart_cut/splice_writer.h"

using namespace vantelo::media::smart;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kCannotCutExactly = 3;

struct Arguments {
    double start = 0;
    double end = 0;
    /** Both as FFmpeg's URLs, "file:" and the path. */
    std::string input;
    std::string output;
};

std::optional<double> seconds(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<Arguments> argumentsOf(const std::vector<std::string>& args)
{
    const std::string fileProtocol = "file:";
    if (args.size() != 10 || args[0] != "-ss" || args[2] != "-to" || args[4] != "-i" || args[6] != "-progress"
        || args[7] != "pipe:1" || args[8] != "-y" || !args[5].starts_with(fileProtocol)
        || !args[9].starts_with(fileProtocol))
        return std::nullopt;
    const std::optional<double> start = seconds(args[1]);
    const std::optional<double> end = seconds(args[3]);
    if (!start || !end || *end <= *start)
        return std::nullopt;
    // Both files come behind the file protocol, so no name is read as another protocol or an option.
    return Arguments{*start, *end, args[5], args[9]};
}

/** FFmpeg's progress lines on standard output, at most ten a second, as work done of the whole. */
class ProgressLines {
public:
    ProgressLines(double total, double clipSeconds)
        : m_total(total > 0 ? total : 1)
        , m_clipMicroseconds(clipSeconds * 1e6)
    {
    }

    /** Safe from any thread. */
    void add(double work)
    {
        const std::lock_guard lock(m_mutex);
        m_done += work;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_shown < std::chrono::milliseconds(100))
            return;
        m_shown = now;
        std::printf("out_time_us=%lld\nprogress=continue\n",
            static_cast<long long>(std::min(m_done / m_total, 1.0) * m_clipMicroseconds));
        std::fflush(stdout);
    }

    static void end()
    {
        std::printf("progress=end\n");
        std::fflush(stdout);
    }

private:
    std::mutex m_mutex;
    double m_total;
    double m_clipMicroseconds;
    double m_done = 0;
    std::chrono::steady_clock::time_point m_shown;
};

// Relative costs, measured in frames re-encoded: a copied packet and a second of sound are cheap.
constexpr double kCopiedPacketWork = 0.03;
constexpr double kAudioSecondWork = 0.5;

CutPlan planned(SourceFile& source, const Arguments& arguments, Timeline& timeline)
{
    const ClipWindow window = source.window(arguments.start, arguments.end);
    timeline = source.readTimeline(window);
    auto plan = planSmartCut(timeline, window.startPts, window.endPts);
    if (const auto* fallback = std::get_if<Fallback>(&plan))
        throw CannotCutExactly(fallback->reason);
    return std::get<CutPlan>(std::move(plan));
}

/** The clip's sound, encoded on a thread of its own with its own reader while the picture is. */
std::future<ClipSound> soundMeanwhile(const Arguments& arguments, const SourceFile& source, AudioSegment& encoder,
    double fromSeconds, double toSeconds, ProgressLines& progress)
{
    return std::async(std::launch::async, [&arguments, &source, &encoder, fromSeconds, toSeconds, &progress] {
        SourceFile reader(arguments.input, source);
        double reported = 0;
        return encoder.encode(reader, fromSeconds, toSeconds, [&](double done) {
            progress.add((done - reported) * kAudioSecondWork);
            reported = done;
        });
    });
}

void cut(const Arguments& arguments)
{
    SourceFile source(arguments.input);
    Timeline timeline;
    const CutPlan plan = planned(source, arguments, timeline);
    std::optional<AudioSegment> soundEncoder;
    if (source.audio())
        soundEncoder.emplace(source);
    std::optional<SegmentEncoder> encoder;
    if (plan.head || plan.tail)
        encoder.emplace(
            source, plan.frameDuration, source.codec() == VideoCodec::H264 ? freeParameterSetId(source) : 0);

    const double tick = av_q2d(source.video()->time_base);
    const double first = static_cast<double>(plan.firstPts) * tick;
    const double seconds = static_cast<double>(plan.frames * plan.frameDuration) * tick;
    const int encodedFrames = (plan.head ? plan.head->frames : 0) + (plan.tail ? plan.tail->frames : 0);
    const int copiedFrames = plan.copy ? plan.copy->frames : 0;
    ProgressLines progress(
        encodedFrames + copiedFrames * kCopiedPacketWork + (soundEncoder ? seconds * kAudioSecondWork : 0), seconds);
    std::future<ClipSound> sound;
    if (soundEncoder)
        sound = soundMeanwhile(arguments, source, *soundEncoder, first, first + seconds, progress);

    SpliceParts parts;
    parts.plan = &plan;
    parts.timeline = &timeline;
    const auto frameEncoded = [&progress] { progress.add(1); };
    if (plan.head)
        parts.head = encoder->encode(source, *plan.head, frameEncoded);
    if (plan.tail)
        parts.tail = encoder->encode(source, *plan.tail, frameEncoded);
    if (encoder)
        parts.encodedParameterSets = encoder->parameterSets();
    if (sound.valid())
        parts.sound = sound.get();
    writeSplice(arguments.output, source, parts, [&progress] { progress.add(kCopiedPacketWork); });
    ProgressLines::end();
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> arguments = argumentsOf(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments) {
        std::cerr << "usage: vantelo-cut -ss START -to END -i file:VIDEO -progress pipe:1 -y file:OUTPUT\n";
        return kUsage;
    }
    av_log_set_level(AV_LOG_ERROR);
    try {
        cut(*arguments);
        return 0;
    } catch (const CannotCutExactly& reason) {
        std::printf("fallback=%s\n", reason.what());
        return kCannotCutExactly;
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return kFailed;
    }
}
