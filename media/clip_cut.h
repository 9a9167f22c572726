#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qcoro/qcorotask.h>

#include "formats/subtitle_line.h"
#include "media/tool_call.h"
#include "services/host_services.h"

namespace vantelo::media {

/** How clips are cut: copying what can be copied, frame-exact, or re-encoding the whole picture. */
enum class CutMode { SMART, REENCODE };

std::string_view toText(CutMode mode);
/** The mode a text names ("SMART", "REENCODE"), or nothing. */
std::optional<CutMode> cutModeFromText(std::string_view text);

/** FFmpeg re-encoding the picture of start..end of `input` (see toolInputOf) into the file `output`, with progress. */
ToolCall reencodeCutCall(const std::string& input, double start, double end, const std::string& output);
/** vantelo-cut cutting start..end of `input` into `output` frame-exact, copying what it can, with progress. */
ToolCall smartCutCall(const std::string& input, double start, double end, const std::string& output);

/** One clip to cut. */
struct ClipCut {
    std::string video;
    double start = 0;
    double end = 0;
    std::string output;
    CutMode mode = CutMode::SMART;
    /** The video's lines, when the clip's subtitles are to be written beside it. */
    std::optional<std::vector<formats::SubtitleLine>> subtitles;
};

/** The file a cut's tool writes in its private folder: the clip's name with ".part" before the extension. */
std::string partialIn(const std::string& folder, const std::string& output);

/** The run a cut starts with, writing `partial`: vantelo-cut for a smart cut, else FFmpeg. */
ToolCall firstCallOf(const ClipCut& cut, const std::string& partial);

/** How a cut that did not fail ended. */
struct CutOutcome {
    bool cancelled = false;
    /** Why a smart cut re-encoded the whole clip, when it had to. */
    std::optional<std::string> reencodedBecause;
};

/** Where a cut clip's subtitles go: beside it, as `<clip file without its extension>.srt`. */
std::string clipSubtitlesPath(const std::string& clipPath);

/** Refuses, with an AppError naming both, an output path that names the video itself. */
QCoro::Task<> refuseSourceOverwrite(services::ToolServices& host, std::string video, std::string output);

/**
 * Cuts a clip: the tool writes under the partial name in a new folder inside the output's folder
 * that only the user may enter (so no planted link can lead it elsewhere); the file is moved to the
 * output when the tool ended cleanly, and the folder is removed whatever happened. A smart cut the
 * source does not allow is re-encoded instead. `onPercent` hears the percent done; `stopper` may
 * stop the cut. Fails with AppError (the tool's error output, or a refusal) or HostError.
 */
QCoro::Task<CutOutcome> cutClipTo(services::ToolServices& host, ClipCut cut, std::function<void(double)> onPercent,
    std::shared_ptr<services::RunStopper> stopper);

/** A stretch of a video, in seconds. */
struct TimeRange {
    double start = 0;
    double end = 0;
};

/** Clips of one video joined into one file, one after another in their order. */
struct ClipJoin {
    std::string video;
    std::vector<TimeRange> clips;
    std::string output;
    CutMode mode = CutMode::SMART;
    /** The video's lines, when the joined file's subtitles are to be written beside it. */
    std::optional<std::vector<formats::SubtitleLine>> subtitles;
};

/** vantelo-cut joining the clips of `input` (see toolInputOf) into the file `output`, with progress. */
ToolCall joinCall(
    const std::string& input, const std::vector<TimeRange>& clips, CutMode mode, const std::string& output);

/**
 * Joins the clips into one file as cutClipTo cuts one: through a private folder, moved into place
 * only when whole, with the re-timed subtitles beside it when asked. A video the join cannot take
 * as it is fails with an AppError that says why. `cancelled` when stopped.
 */
QCoro::Task<CutOutcome> joinClipsTo(services::ToolServices& host, ClipJoin join, std::function<void(double)> onPercent,
    std::shared_ptr<services::RunStopper> stopper);

/** One clip of a batch: its id and file name, for the listener, and its cut. */
struct BatchClip {
    std::string id;
    std::string fileName;
    ClipCut cut;
};

/** What a batch of cuts tells while it runs. */
class CutBatchListener {
public:
    virtual ~CutBatchListener() = default;
    virtual void started(const BatchClip& clip) = 0;
    virtual void progressed(const BatchClip& clip, double percent) = 0;
    virtual void finished(const BatchClip& clip, const CutOutcome& outcome) = 0;
    virtual void failed(const BatchClip& clip, const std::string& message) = 0;
};

/**
 * Cuts the clips in their order, at most `parallel` at once. A clip whose cut fails (AppError) is
 * reported and the others go on; a failed host request stops the batch and is thrown once the
 * running cuts have ended. Stopping `stopper` stops the running cuts and starts no more. False
 * when stopped.
 */
QCoro::Task<bool> cutBatch(services::ToolServices& host, std::vector<BatchClip> clips, int parallel,
    CutBatchListener& listener, std::shared_ptr<services::RunStopper> stopper);

} // namespace vantelo::media
