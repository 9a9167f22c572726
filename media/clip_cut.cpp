/*
 * Cuts one clip or joins several clips of a video by running an external tool, FFmpeg or
 * vantelo-cut, and moving its result into place. cutClipTo and joinClipsTo both go through
 * throughPrivateFolder, which checks the video, refuses an output that is the source, makes a
 * private folder beside the output, runs cutThrough or joinThrough there and removes the folder
 * afterwards, rethrowing any failure only once it is gone. Each run writes a partial file named by
 * partialIn and reports percent from its progress lines; only a clean exit renames the partial to
 * the output, and subtitles are written and renamed the same way. cutBatch feeds one shared queue
 * to several workers that share one RunStopper.
 */
#include "media/clip_cut.h"

#include <cstdio>
#include <deque>

#include "formats/json_text.h"
#include "formats/naming.h"
#include "formats/srt_codec.h"
#include "media/media_tool.h"
#include "services/errors.h"

namespace vantelo::media {
namespace {

// vantelo-cut's status and line for a clip it cannot cut exactly; it has written nothing then.
constexpr int kSmartCutDeclined = 3;
constexpr std::string_view kDeclinedReason = "fallback=";

// The options are appended and the output goes last, so the output is always the final argument,
// e.g. seeked input, then -progress pipe:1 -y, then file:/out/.vantelo-cut-1/intro.part.mp4.
std::vector<std::string> withProgress(
    std::vector<std::string> args, std::initializer_list<const char*> options, const std::string& output)
{
    for (const char* option : options)
        args.emplace_back(option);
    args.push_back(output);
    return args;
}

/** Seconds with three decimals: subtitle times are whole milliseconds. */
std::string millisecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// Only the declined status counts as a decline, so an ordinary failure is never re-encoded. The
// reason is the text after the first fallback= line, e.g. fallback=variable frame rate gives
// variable frame rate; with no such line a generic reason is given.
std::optional<std::string> declinedReason(const services::RunResult& result)
{
    if (result.code != kSmartCutDeclined)
        return std::nullopt;
    for (const std::string& line : result.stdoutLines)
        if (line.starts_with(kDeclinedReason))
            return line.substr(kDeclinedReason.size());
    return "the cut declined it";
}

/** The error text of a run that did not end cleanly: a kill says so, a failure tells the tool's own words. */
std::string failureOf(const services::RunResult& result)
{
    // A signal takes precedence over any error output. Otherwise the error lines, joined, are the
    // message, and with none the exit status is named, or -1 when there is no status.
    if (result.signal)
        return "The cut was ended by signal " + std::to_string(*result.signal) + " before it finished.";
    const std::string text = joinedLines(result.stderrLines);
    if (!text.empty())
        return text;
    return "The cut failed without a message (exit status " + std::to_string(result.code.value_or(-1)) + ").";
}

QCoro::Task<services::RunResult> run(services::ToolServices& host, ToolCall call, double seconds,
    const std::function<void(double)>& onPercent, std::shared_ptr<services::RunStopper> stopper)
{
    // Each output line is measured against the clip's length in seconds; only lines that yield a
    // percent reach onPercent, which may be empty. For a 7.5 second clip, out_time_us=3750000
    // gives 50.
    services::RunWatch watch{[&onPercent, seconds](const std::string& line) {
                                 if (const std::optional<double> percent = progressPercent(line, seconds);
                                     percent && onPercent)
                                     onPercent(*percent);
                             },
        std::move(stopper)};
    watch.yieldsToWindows = true;
    co_return co_await host.runCommand(call.tool, std::move(call.args), true, std::string(), std::move(watch));
}

// Only HostError is swallowed; any other exception from the removal still propagates.
QCoro::Task<> removeQuietly(services::ToolServices& host, std::string folder)
{
    try {
        co_await host.removePrivateFolder(folder);
    } catch (const services::HostError&) {
        // What ended the cut is what to report; a folder left behind is hidden and harmless.
    }
}

} // namespace

std::string_view toText(CutMode mode)
{
    // Any mode other than SMART reads as REENCODE. cutModeFromText matches only these exact
    // upper-case texts, so smart gives nothing.
    return mode == CutMode::SMART ? "SMART" : "REENCODE";
}

std::optional<CutMode> cutModeFromText(std::string_view text)
{
    for (CutMode mode : {CutMode::SMART, CutMode::REENCODE})
        if (text == toText(mode))
            return mode;
    return std::nullopt;
}

ToolCall reencodeCutCall(const std::string& input, double start, double end, const std::string& output)
{
    // Machine-readable progress on standard output, for the caller's percent.
    return {tool_key::kReencodeCut,
        withProgress(seekedInput(formats::numberText(start), formats::numberText(end), input),
            {"-c:a", "copy", "-progress", "pipe:1", "-nostats", "-y"}, toolOutputOf(output))};
}

ToolCall joinCall(
    const std::string& input, const std::vector<TimeRange>& clips, CutMode mode, const std::string& output)
{
    // Each clip becomes start-end with three decimals, comma-separated in the given order, e.g.
    // {20,22.5},{5.04,6} gives 20.000-22.500,5.040-6.000.
    std::string ranges;
    for (const TimeRange& clip : clips)
        ranges += (ranges.empty() ? "" : ",") + millisecondsText(clip.start) + "-" + millisecondsText(clip.end);
    return {tool_key::kJoin,
        withProgress({"-join", ranges, "-mode", mode == CutMode::SMART ? "smart" : "reencode", "-i", input},
            {"-progress", "pipe:1", "-y"}, toolOutputOf(output))};
}

ToolCall smartCutCall(const std::string& input, double start, double end, const std::string& output)
{
    return {tool_key::kSmartCut,
        withProgress(seekedInput(formats::numberText(start), formats::numberText(end), input),
            {"-progress", "pipe:1", "-y"}, toolOutputOf(output))};
}

// The output's file name, without its folder, is placed under folder and then given its partial
// name. folder is joined as is, so it must end with a separator: /out/.vantelo-cut-1/ and
// /out/intro.mp4 give /out/.vantelo-cut-1/intro.part.mp4.
std::string partialIn(const std::string& folder, const std::string& output)
{
    const formats::PathParts target = formats::splitPath(output);
    return formats::partialPathOf(folder + output.substr(target.path.size()));
}

ToolCall firstCallOf(const ClipCut& cut, const std::string& partial)
{
    // The conversions of the video and the partial path can throw AppError (the tests refuse
    // talk.mp4 and -f.part.mp4), so building the call already checks both paths.
    const std::string input = toolInputOf(cut.video);
    return cut.mode == CutMode::SMART ? smartCutCall(input, cut.start, cut.end, partial)
                                      : reencodeCutCall(input, cut.start, cut.end, partial);
}

// Keeps the folder and swaps the extension for .srt, e.g. /out/intro.mp4 gives /out/intro.srt.
std::string clipSubtitlesPath(const std::string& clipPath)
{
    const formats::PathParts clip = formats::splitPath(clipPath);
    return clip.path + clip.file + ".srt";
}

QCoro::Task<> refuseSourceOverwrite(services::ToolServices& host, std::string video, std::string output)
{
    // Awaited into a local: GCC 12 leaks the frame of a coroutine that opens with `if (co_await …)`.
    const bool same = co_await host.sameFile(video, output);
    if (same)
        throw services::AppError(
            "The clip would replace its own video: " + output + " is the source video " + video + ".");
}

namespace {

/** Writes `lines` beside `output` as its subtitles, by way of the private folder. */
QCoro::Task<> writeSubtitlesBeside(
    services::ToolServices& host, std::string folder, std::string output, std::vector<formats::SubtitleLine> lines)
{
    // The subtitles are written under a partial name in the private folder and renamed into place,
    // like the video, so no half-written .srt appears beside the clip.
    const std::string written = clipSubtitlesPath(partialIn(folder, output));
    const std::string subtitles = clipSubtitlesPath(output);
    std::string text = formats::toSrt(lines);
    co_await host.writeText(written, std::move(text));
    co_await host.renameFile(written, subtitles);
}

/** Cuts the clip through its private folder; see cutClipTo. */
QCoro::Task<CutOutcome> cutThrough(services::ToolServices& host, ClipCut cut, std::string folder,
    std::function<void(double)> onPercent, std::shared_ptr<services::RunStopper> stopper)
{
    const std::string partial = partialIn(folder, cut.output);
    const double seconds = cut.end - cut.start;
    // A null stopper counts as never stopped.
    const auto stopped = [&stopper] { return stopper && stopper->stopped(); };

    CutOutcome outcome;
    services::RunResult result = co_await run(host, firstCallOf(cut, partial), seconds, onPercent, stopper);
    // Only a smart cut looks for a decline; a re-encode that exits with the declined status is
    // treated as a plain failure.
    if (cut.mode == CutMode::SMART)
        outcome.reencodedBecause = declinedReason(result);
    // The fallback writes the same partial path. It is skipped when a stop came during the
    // declined smart run, so no FFmpeg run starts after a stop.
    if (outcome.reencodedBecause && !stopped()) {
        const std::string input = toolInputOf(cut.video);
        result = co_await run(host, reencodeCutCall(input, cut.start, cut.end, partial), seconds, onPercent, stopper);
    }
    // Checked before the exit status, so a run ended by the user's stop yields cancelled rather
    // than failureOf's signal message, and any decline reason is dropped.
    if (stopped())
        co_return CutOutcome{true, std::nullopt};
    if (result.code != 0)
        throw services::AppError(failureOf(result));
    // The rename happens only after a clean exit. The subtitles follow the rename, so if writing
    // them fails the clip is already in place.
    co_await host.renameFile(partial, cut.output);
    if (cut.subtitles) {
        // Per the tests, the lines within start..end are kept and shifted by start, e.g. 6..7 s in
        // a cut from 5 s becomes 1..2 s.
        std::vector<formats::SubtitleLine> lines = formats::subtitlesWithin(*cut.subtitles, cut.start, cut.end);
        co_await writeSubtitlesBeside(host, folder, cut.output, std::move(lines));
    }
    co_return outcome;
}

/** Where each clip starts in the joined file, from vantelo-cut's "clip_start_us=" lines, in seconds. */
std::vector<double> clipStartsOf(const services::RunResult& result)
{
    // Each value is in microseconds, so clip_start_us=2500000 gives 2.5 seconds; the lines are
    // taken in order.
    constexpr std::string_view kClipStart = "clip_start_us=";
    std::vector<double> starts;
    for (const std::string& line : result.stdoutLines)
        if (line.starts_with(kClipStart))
            starts.push_back(std::stod(line.substr(kClipStart.size())) / 1e6);
    return starts;
}

std::vector<formats::JoinedStretch> joinedStretches(
    const std::vector<TimeRange>& clips, const std::vector<double>& starts)
{
    // Exactly one start per clip is required, so the subtitles can never be paired with the wrong
    // clip.
    if (starts.size() != clips.size())
        throw services::AppError("The joined video did not say where each of its clips starts.");
    std::vector<formats::JoinedStretch> stretches;
    for (std::size_t i = 0; i < clips.size(); ++i)
        stretches.push_back({clips[i].start, clips[i].end, starts[i]});
    return stretches;
}

/** Joins the clips through the private folder; see joinClipsTo. */
QCoro::Task<CutOutcome> joinThrough(services::ToolServices& host, ClipJoin join, std::string folder,
    std::function<void(double)> onPercent, std::shared_ptr<services::RunStopper> stopper)
{
    const std::string partial = partialIn(folder, join.output);
    // Progress is measured against the joined length, e.g. 2.5 + 0.96 = 3.46 seconds for the
    // tests' two clips.
    double seconds = 0;
    for (const TimeRange& clip : join.clips)
        seconds += clip.end - clip.start;
    ToolCall call = joinCall(toolInputOf(join.video), join.clips, join.mode, partial);
    const services::RunResult result = co_await run(host, std::move(call), seconds, onPercent, stopper);
    // As in a single cut, a stop wins over whatever status the run ended with.
    if (stopper && stopper->stopped())
        co_return CutOutcome{true, std::nullopt};
    // A join has no fallback, so any decline fails with its reason.
    if (const std::optional<std::string> reason = declinedReason(result))
        throw services::AppError("These clips cannot be joined into one video: " + *reason + ".");
    if (result.code != 0)
        throw services::AppError(failureOf(result));
    // Computed before the rename, so missing clip starts fail while the output is still untouched.
    const std::vector<formats::JoinedStretch> stretches = joinedStretches(join.clips, clipStartsOf(result));
    co_await host.renameFile(partial, join.output);
    if (join.subtitles) {
        std::vector<formats::SubtitleLine> lines = formats::subtitlesOfJoin(*join.subtitles, stretches);
        co_await writeSubtitlesBeside(host, folder, join.output, std::move(lines));
    }
    // A completed join is never cancelled and carries no re-encode reason.
    CutOutcome outcome;
    co_return outcome;
}

using FolderWork = std::function<QCoro::Task<CutOutcome>(std::string folder)>;

/**
 * Checks the video and the output, then does `work` in a new private folder beside the output and
 * removes the folder whatever happened.
 */
QCoro::Task<CutOutcome> throughPrivateFolder(
    services::ToolServices& host, std::string video, std::string output, FolderWork work)
{
    // Both checks run before the folder exists, so a refusal leaves nothing to clean up.
    co_await videoInput(host, video);
    co_await refuseSourceOverwrite(host, video, output);
    const std::string folder = co_await host.makePrivateFolderBeside(output);
    // The failure is kept rather than handled in place, because a coroutine may not co_await
    // inside a catch handler, and the folder must be removed first.
    std::exception_ptr failure;
    CutOutcome outcome;
    try {
        outcome = co_await work(folder);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs on every path; removeQuietly swallows HostError, so a failure of the work itself is
    // what gets rethrown.
    co_await removeQuietly(host, folder);
    if (failure)
        std::rethrow_exception(failure);
    co_return outcome;
}

} // namespace

QCoro::Task<CutOutcome> cutClipTo(services::ToolServices& host, ClipCut cut, std::function<void(double)> onPercent,
    std::shared_ptr<services::RunStopper> stopper)
{
    // cut is moved into the lambda, so its two paths are copied out first; the lambda holds host
    // by reference.
    std::string video = cut.video;
    std::string output = cut.output;
    FolderWork work = [&host, cut = std::move(cut), onPercent = std::move(onPercent), stopper = std::move(stopper)](
                          std::string folder) { return cutThrough(host, cut, std::move(folder), onPercent, stopper); };
    CutOutcome outcome = co_await throughPrivateFolder(host, std::move(video), std::move(output), std::move(work));
    co_return outcome;
}

QCoro::Task<CutOutcome> joinClipsTo(services::ToolServices& host, ClipJoin join, std::function<void(double)> onPercent,
    std::shared_ptr<services::RunStopper> stopper)
{
    // Both refusals come before any host request, so nothing runs and no folder is made.
    if (join.clips.empty())
        throw services::AppError("There are no clips to join.");
    // The container follows the extension.
    if (formats::splitPath(join.output).file.empty())
        throw services::AppError("The joined video's name needs an extension, such as .mp4: " + join.output);
    std::string video = join.video;
    std::string output = join.output;
    FolderWork work
        = [&host, join = std::move(join), onPercent = std::move(onPercent), stopper = std::move(stopper)](
              std::string folder) { return joinThrough(host, join, std::move(folder), onPercent, stopper); };
    CutOutcome outcome = co_await throughPrivateFolder(host, std::move(video), std::move(output), std::move(work));
    co_return outcome;
}

namespace {

/** The clips a batch has yet to start, what it tells, and the host's failure that stopped it. */
struct BatchQueue {
    // host and listener are references, so both must outlive the batch. The stopper is never null
    // here, because cutBatch substitutes one, and hostFailure holds the latest non-AppError
    // failure.
    services::ToolServices& host;
    std::deque<BatchClip> waiting;
    CutBatchListener& listener;
    std::shared_ptr<services::RunStopper> stopper;
    std::exception_ptr hostFailure;
};

/** Takes clips from the queue one after another until it is empty or stopped. */
QCoro::Task<> cutWhileAny(BatchQueue& queue)
{
    // Checked before each clip, so after a stop no new clip starts. The clip is popped before any
    // await, so the other workers sharing the queue take the next one.
    while (!queue.waiting.empty() && !queue.stopper->stopped()) {
        // The clip is held locally because the progress lambda and every listener call refer to it
        // after its slot in the deque is gone.
        const BatchClip clip = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        queue.listener.started(clip);
        std::optional<std::string> failure;
        try {
            const std::function<void(double)> onPercent
                = [&queue, &clip](double percent) { queue.listener.progressed(clip, percent); };
            const CutOutcome outcome = co_await cutClipTo(queue.host, clip.cut, onPercent, queue.stopper);
            // A cancelled cut is reported neither as finished nor as failed.
            if (!outcome.cancelled)
                queue.listener.finished(clip, outcome);
        } catch (const services::AppError& error) {
            failure = error.what();
        } catch (...) {
            // The host refused or failed a request: every clip would fail alike, so the batch stops.
            queue.hostFailure = std::current_exception();
            queue.stopper->stop();
        }
        // Reported outside the try, so an exception from listener.failed is not caught as a host
        // failure.
        if (failure)
            queue.listener.failed(clip, *failure);
    }
}

} // namespace

QCoro::Task<bool> cutBatch(services::ToolServices& host, std::vector<BatchClip> clips, int parallel,
    CutBatchListener& listener, std::shared_ptr<services::RunStopper> stopper)
{
    // The clips are moved into the deque. A null stopper is replaced, because the workers check it
    // and stop it on a host failure.
    BatchQueue queue{host, {std::make_move_iterator(clips.begin()), std::make_move_iterator(clips.end())}, listener,
        stopper ? stopper : std::make_shared<services::RunStopper>(), nullptr};
    std::vector<QCoro::Task<>> workers;
    // At least one worker runs, even for zero or a negative count. QCoro tasks start when created,
    // so each worker takes its first clip in queue order here.
    for (int i = 0; i < std::max(parallel, 1); ++i)
        workers.push_back(cutWhileAny(queue));
    // Every worker is awaited before any rethrow, so the running cuts have ended first.
    for (QCoro::Task<>& worker : workers)
        co_await worker;
    if (queue.hostFailure)
        std::rethrow_exception(queue.hostFailure);
    // True only when never stopped; a host failure also stops the batch, but that path has already
    // thrown.
    co_return !queue.stopper->stopped();
}

} // namespace vantelo::media
