// vantelo-cut: cuts one clip out of an MP4 or MOV with H.264 or HEVC video, frame-exact, re-encoding
// only the frames before the first keyframe in it and after the last clean cut point, and copying
// the packets between; or joins several clips of it into one file, one after another. It takes
// FFmpeg's shape of arguments:
//
//   vantelo-cut -ss START -to END -i file:VIDEO -progress pipe:1 -y file:OUTPUT
//   vantelo-cut -join S1-E1,S2-E2,... -mode smart|reencode -i file:VIDEO -progress pipe:1 -y file:OUTPUT
//
// (reencode encodes every frame again, with the source's codec.) It reports progress on standard
// output as FFmpeg does, and before "progress=end" writes "clip_start_us=N" for each clip: where it
// starts in the output. Exit status: 0 done; 1 failed (the
// reason on standard error); 2 wrong arguments; 3 this clip cannot be cut exactly, and the line
// "fallback=REASON" on standard output says why (nothing was written; the caller re-encodes).

#include <charconv>
#include <chrono>
#include <cstdio>
#include <algorithm>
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

/** A stretch of the source in seconds on the file's clock: frames shown from `start` up to `end`. */
struct Range {
    double start = 0;
    double end = 0;
};

struct Arguments {
    std::vector<Range> ranges;
    CutKind kind = CutKind::CopyWherePossible;
    /** Both as FFmpeg's URLs, "file:" and the path. */
    std::string input;
    std::string output;
};

std::optional<double> seconds(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<Range> rangeOf(std::string_view start, std::string_view end)
{
    const std::optional<double> from = seconds(start);
    const std::optional<double> to = seconds(end);
    if (!from || !to || *to <= *from)
        return std::nullopt;
    return Range{*from, *to};
}

/** "S1-E1,S2-E2,…": the clips of a join, in the order they follow one another. */
std::optional<std::vector<Range>> rangesOf(std::string_view list)
{
    std::vector<Range> ranges;
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view item = list.substr(0, comma);
        const std::size_t dash = item.find('-');
        const std::optional<Range> range
            = dash == std::string_view::npos ? std::nullopt : rangeOf(item.substr(0, dash), item.substr(dash + 1));
        if (!range)
            return std::nullopt;
        ranges.push_back(*range);
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return ranges.empty() ? std::nullopt : std::optional(ranges);
}

std::optional<Arguments> argumentsOf(const std::vector<std::string>& args)
{
    const std::string fileProtocol = "file:";
    // Both files come behind the file protocol, so no name is read as another protocol or an option.
    if (args.size() != 10 || args[4] != "-i" || args[6] != "-progress" || args[7] != "pipe:1" || args[8] != "-y"
        || !args[5].starts_with(fileProtocol) || !args[9].starts_with(fileProtocol))
        return std::nullopt;
    Arguments arguments{{}, CutKind::CopyWherePossible, args[5], args[9]};
    if (args[0] == "-ss" && args[2] == "-to") {
        const std::optional<Range> range = rangeOf(args[1], args[3]);
        if (!range)
            return std::nullopt;
        arguments.ranges = {*range};
        return arguments;
    }
    if (args[0] != "-join" || args[2] != "-mode" || (args[3] != "smart" && args[3] != "reencode"))
        return std::nullopt;
    const std::optional<std::vector<Range>> ranges = rangesOf(args[1]);
    if (!ranges)
        return std::nullopt;
    arguments.ranges = *ranges;
    arguments.kind = args[3] == "smart" ? CutKind::CopyWherePossible : CutKind::EncodeEverything;
    return arguments;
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

/** A clip of the output: its plan and the timeline it was planned on. */
struct PlannedClip {
    Timeline timeline;
    CutPlan plan;
};

std::vector<PlannedClip> planned(SourceFile& source, const Arguments& arguments)
{
    std::vector<PlannedClip> clips;
    for (const Range& range : arguments.ranges) {
        const ClipWindow window = source.window(range.start, range.end);
        Timeline timeline = source.readTimeline(window);
        auto plan = planCut(timeline, window.startPts, window.endPts, arguments.kind);
        if (const auto* fallback = std::get_if<Fallback>(&plan))
            throw CannotCutExactly(fallback->reason);
        clips.push_back({std::move(timeline), std::get<CutPlan>(std::move(plan))});
    }
    return clips;
}

/**
 * The sound under each clip, cut where its first frame is shown and lasting exactly as long as its
 * frames: the sample count comes from where the clip ends in the joined picture, so no rounding
 * gathers across the joins.
 */
std::vector<SoundStretch> soundStretches(const std::vector<PlannedClip>& clips, AVRational timeBase, int sampleRate)
{
    std::vector<SoundStretch> stretches;
    std::int64_t framesBefore = 0;
    const auto samplesAt = [&](std::int64_t frames, std::int64_t duration) {
        return std::llround(static_cast<double>(frames * duration) * av_q2d(timeBase) * sampleRate);
    };
    for (const PlannedClip& clip : clips) {
        const std::int64_t duration = clip.plan.frameDuration;
        stretches.push_back({static_cast<double>(clip.plan.firstPts) * av_q2d(timeBase),
            samplesAt(framesBefore + clip.plan.frames, duration) - samplesAt(framesBefore, duration)});
        framesBefore += clip.plan.frames;
    }
    return stretches;
}

/** The clips' sound, encoded on a thread of its own with its own reader while the picture is. */
std::future<ClipSound> soundMeanwhile(const Arguments& arguments, const SourceFile& source, AudioSegment& encoder,
    std::vector<SoundStretch> stretches, ProgressLines& progress)
{
    return std::async(std::launch::async, [&arguments, &source, &encoder, stretches = std::move(stretches), &progress] {
        SourceFile reader(arguments.input, source);
        double reported = 0;
        return encoder.encode(reader, stretches, [&](double done) {
            progress.add((done - reported) * kAudioSecondWork);
            reported = done;
        });
    });
}

void cut(const Arguments& arguments)
{
    SourceFile source(arguments.input);
    const std::vector<PlannedClip> clips = planned(source, arguments);
    std::optional<AudioSegment> soundEncoder;
    if (source.audio())
        soundEncoder.emplace(source, arguments.output);
    const bool anyEncoded = std::any_of(
        clips.begin(), clips.end(), [](const PlannedClip& clip) { return clip.plan.head || clip.plan.tail; });
    std::optional<SegmentEncoder> encoder;
    if (anyEncoded)
        encoder.emplace(source, clips.front().plan.frameDuration,
            source.codec() == VideoCodec::H264 ? freeParameterSetId(source) : 0,
            arguments.kind == CutKind::CopyWherePossible ? Quality::Seams : Quality::Whole);

    const AVRational timeBase = source.video()->time_base;
    double encodedFrames = 0;
    double copiedFrames = 0;
    std::int64_t allFrames = 0;
    for (const PlannedClip& clip : clips) {
        encodedFrames += (clip.plan.head ? clip.plan.head->frames : 0) + (clip.plan.tail ? clip.plan.tail->frames : 0);
        copiedFrames += clip.plan.copy ? clip.plan.copy->frames : 0;
        allFrames += clip.plan.frames;
    }
    const double seconds = static_cast<double>(allFrames * clips.front().plan.frameDuration) * av_q2d(timeBase);
    ProgressLines progress(
        encodedFrames + copiedFrames * kCopiedPacketWork + (soundEncoder ? seconds * kAudioSecondWork : 0), seconds);
    std::future<ClipSound> sound;
    if (soundEncoder)
        sound = soundMeanwhile(
            arguments, source, *soundEncoder, soundStretches(clips, timeBase, soundEncoder->sampleRate()), progress);

    SpliceParts parts;
    const auto frameEncoded = [&progress] { progress.add(1); };
    for (const PlannedClip& clip : clips) {
        SplicedClip spliced{&clip.plan, &clip.timeline, {}, {}};
        if (clip.plan.head)
            spliced.head = encoder->encode(source, *clip.plan.head, frameEncoded);
        if (clip.plan.tail)
            spliced.tail = encoder->encode(source, *clip.plan.tail, frameEncoded);
        parts.clips.push_back(std::move(spliced));
    }
    if (encoder)
        parts.encodedParameterSets = encoder->parameterSets();
    if (sound.valid())
        parts.sound = sound.get();
    writeSplice(arguments.output, source, parts, [&progress] { progress.add(kCopiedPacketWork); });
    // Where each clip starts in the output, for the subtitles of a join.
    std::int64_t framesBefore = 0;
    for (const PlannedClip& clip : clips) {
        std::printf("clip_start_us=%lld\n",
            static_cast<long long>(
                std::llround(static_cast<double>(framesBefore * clip.plan.frameDuration) * av_q2d(timeBase) * 1e6)));
        framesBefore += clip.plan.frames;
    }
    ProgressLines::end();
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> arguments = argumentsOf(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments) {
        std::cerr << "usage: vantelo-cut -ss START -to END -i file:VIDEO -progress pipe:1 -y file:OUTPUT\n"
                     "       vantelo-cut -join S1-E1,S2-E2,... -mode smart|reencode -i file:VIDEO -progress pipe:1 "
                     "-y file:OUTPUT\n";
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
