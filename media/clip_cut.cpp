#include "media/clip_cut.h"

#include <deque>

#include "formats/json_text.h"
#include "formats/naming.h"
#include "formats/srt_codec.h"
#include "media/media_tool.h"
#include "services/errors.h"
#include "services/partial_files.h"

namespace vantelo::media {
namespace {

const std::string kReencodeTool = "../bin/ffmpeg";
const std::string kSmartTool = "../bin/vantelo-cut";
// vantelo-cut's status and line for a clip it cannot cut exactly; it has written nothing then.
constexpr int kSmartCutDeclined = 3;
constexpr std::string_view kDeclinedReason = "fallback=";

std::vector<std::string> withProgress(
    std::vector<std::string> args, std::initializer_list<const char*> options, const std::string& output)
{
    for (const char* option : options)
        args.emplace_back(option);
    args.push_back(output);
    return args;
}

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
    services::RunWatch watch{[&onPercent, seconds](const std::string& line) {
                                 if (const std::optional<double> percent = progressPercent(line, seconds);
                                     percent && onPercent)
                                     onPercent(*percent);
                             },
        std::move(stopper)};
    co_return co_await host.runCommand(call.tool, std::move(call.args), true, std::string(), std::move(watch));
}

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
    return {kReencodeTool,
        withProgress(seekedInput(formats::numberText(start), formats::numberText(end), input),
            {"-c:a", "copy", "-progress", "pipe:1", "-nostats", "-y"}, toolOutputOf(output))};
}

ToolCall smartCutCall(const std::string& input, double start, double end, const std::string& output)
{
    return {kSmartTool,
        withProgress(seekedInput(formats::numberText(start), formats::numberText(end), input),
            {"-progress", "pipe:1", "-y"}, toolOutputOf(output))};
}

std::string partialIn(const std::string& folder, const std::string& output)
{
    const formats::PathParts target = formats::splitPath(output);
    return services::partialPathOf(folder + output.substr(target.path.size()));
}

ToolCall firstCallOf(const ClipCut& cut, const std::string& partial)
{
    const std::string input = toolInputOf(cut.video);
    return cut.mode == CutMode::SMART ? smartCutCall(input, cut.start, cut.end, partial)
                                      : reencodeCutCall(input, cut.start, cut.end, partial);
}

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

/** Cuts the clip through its private folder; see cutClipTo. */
QCoro::Task<CutOutcome> cutThrough(services::ToolServices& host, ClipCut cut, std::string folder,
    std::function<void(double)> onPercent, std::shared_ptr<services::RunStopper> stopper)
{
    const std::string partial = partialIn(folder, cut.output);
    const double seconds = cut.end - cut.start;
    const auto stopped = [&stopper] { return stopper && stopper->stopped(); };

    CutOutcome outcome;
    services::RunResult result = co_await run(host, firstCallOf(cut, partial), seconds, onPercent, stopper);
    if (cut.mode == CutMode::SMART)
        outcome.reencodedBecause = declinedReason(result);
    if (outcome.reencodedBecause && !stopped()) {
        const std::string input = toolInputOf(cut.video);
        result = co_await run(host, reencodeCutCall(input, cut.start, cut.end, partial), seconds, onPercent, stopper);
    }
    if (stopped())
        co_return CutOutcome{true, std::nullopt};
    if (result.code != 0)
        throw services::AppError(failureOf(result));
    co_await host.renameFile(partial, cut.output);
    if (cut.subtitles) {
        const std::string subtitles = clipSubtitlesPath(cut.output);
        const std::string written = clipSubtitlesPath(partialIn(folder, cut.output));
        const std::string text = formats::toSrt(formats::subtitlesWithin(*cut.subtitles, cut.start, cut.end));
        co_await host.writeText(written, text);
        co_await host.renameFile(written, subtitles);
    }
    co_return outcome;
}

} // namespace

QCoro::Task<CutOutcome> cutClipTo(services::ToolServices& host, ClipCut cut, std::function<void(double)> onPercent,
    std::shared_ptr<services::RunStopper> stopper)
{
    co_await videoInput(host, cut.video);
    co_await refuseSourceOverwrite(host, cut.video, cut.output);
    const std::string folder = co_await host.makePrivateFolder(formats::splitPath(cut.output).path);
    std::exception_ptr failure;
    CutOutcome outcome;
    try {
        outcome = co_await cutThrough(host, std::move(cut), folder, std::move(onPercent), std::move(stopper));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await removeQuietly(host, folder);
    if (failure)
        std::rethrow_exception(failure);
    co_return outcome;
}

namespace {

/** The clips a batch has yet to start, what it tells, and the host's failure that stopped it. */
struct BatchQueue {
    services::ToolServices& host;
    std::deque<BatchClip> waiting;
    CutBatchListener& listener;
    std::shared_ptr<services::RunStopper> stopper;
    std::exception_ptr hostFailure;
};

/** Takes clips from the queue one after another until it is empty or stopped. */
QCoro::Task<> cutWhileAny(BatchQueue& queue)
{
    while (!queue.waiting.empty() && !queue.stopper->stopped()) {
        const BatchClip clip = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        queue.listener.started(clip);
        std::optional<std::string> failure;
        try {
            const std::function<void(double)> onPercent
                = [&queue, &clip](double percent) { queue.listener.progressed(clip, percent); };
            const CutOutcome outcome = co_await cutClipTo(queue.host, clip.cut, onPercent, queue.stopper);
            if (!outcome.cancelled)
                queue.listener.finished(clip, outcome);
        } catch (const services::AppError& error) {
            failure = error.what();
        } catch (...) {
            // The host refused or failed a request: every clip would fail alike, so the batch stops.
            queue.hostFailure = std::current_exception();
            queue.stopper->stop();
        }
        if (failure)
            queue.listener.failed(clip, *failure);
    }
}

} // namespace

QCoro::Task<bool> cutBatch(services::ToolServices& host, std::vector<BatchClip> clips, int parallel,
    CutBatchListener& listener, std::shared_ptr<services::RunStopper> stopper)
{
    BatchQueue queue{host, {std::make_move_iterator(clips.begin()), std::make_move_iterator(clips.end())}, listener,
        stopper ? stopper : std::make_shared<services::RunStopper>(), nullptr};
    std::vector<QCoro::Task<>> workers;
    for (int i = 0; i < std::max(parallel, 1); ++i)
        workers.push_back(cutWhileAny(queue));
    for (QCoro::Task<>& worker : workers)
        co_await worker;
    if (queue.hostFailure)
        std::rethrow_exception(queue.hostFailure);
    co_return !queue.stopper->stopped();
}

} // namespace vantelo::media
