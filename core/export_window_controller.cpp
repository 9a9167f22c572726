/*
 * Drives the Export window. It reads the clips, video path and subtitle lines the main window left
 * in storage, keeps them current from broadcasts, and exposes named actions that the view calls
 * with JSON arguments. Each state change goes through publish, which sends only the named fields
 * as a JSON patch and adds the row texts whenever the list is among them. Exporting cuts the
 * selected clips one at a time through the media batch, which reports started, progressed,
 * finished and failed to this controller as its listener. Joining and reports ask the host for a
 * save path first. The shared stopper and the exporting flag tie cancelling and the selection lock
 * to the running job.
 */
#include "core/export_window_controller.h"

#include <algorithm>

#include "core/action_args.h"
#include "core/error_dialog.h"
#include "core/video_pane.h"
#include "formats/app_conf.h"
#include "formats/clip.h"
#include "formats/naming.h"

namespace vantelo::core {
namespace {

// The field value's JSON form. The non-template overloads win over the generic one, so a sort
// order goes out by its name and an absent text goes out as null.
Json valueJson(const std::vector<ClipRef>& clips)
{
    return toJson(clips);
}

Json valueJson(SortOrder order)
{
    return std::string(toText(order));
}

Json valueJson(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json();
}

template <typename T>
Json valueJson(const T& value)
{
    return Json(value);
}

// Anything but an array counts as no clips. Errors raised while reading the entries are left to
// the callers, which catch them.
std::vector<ClipRef> clipsFrom(const Json& value)
{
    if (!value.is_array())
        return {};
    return sharedClips(formats::clipsFromJson(value, "clips"));
}

struct ReportDialog {
    const char* title;
    const char* extension;
};

// CSV breaks out to the return after the switch, so a kind outside the three listed also gets the
// CSV dialog.
ReportDialog reportDialog(formats::ReportKind kind)
{
    switch (kind) {
    case formats::ReportKind::TEXT:
        return {"Save as Text", "txt"};
    case formats::ReportKind::JSON:
        return {"Save as JSON", "json"};
    case formats::ReportKind::CSV:
        break;
    }
    return {"Save as CSV", "csv"};
}

// Only the exact upper-case names are accepted; anything else makes saveReport reject the call.
std::optional<formats::ReportKind> reportKind(const std::string& text)
{
    if (text == "TEXT")
        return formats::ReportKind::TEXT;
    if (text == "JSON")
        return formats::ReportKind::JSON;
    if (text == "CSV")
        return formats::ReportKind::CSV;
    return std::nullopt;
}

} // namespace

// m_config is declared after m_state, so the state it reads and writes already exists when it is
// built. Each write replaces appConfig and publishes it to the view.
ExportWindowController::ExportWindowController(services::HostServices& host, Now now)
    : m_host(host)
    , m_now(std::move(now))
    , m_config(
          host, [this]() -> const Json& { return m_state.appConfig; },
          [this](Json config) {
              m_state.appConfig = std::move(config);
              publish<&ExportState::appConfig>();
          })
{
    addConfigActions(m_config);
    addExportActions();
}

void ExportWindowController::addExportActions()
{
    // Each action reads its named arguments with actionArg, naming the command, and answers null
    // unless it has a result of its own.
    addAction("toggleClip", [this](const Json& a) -> QCoro::Task<Json> {
        toggleClip(actionArg<std::string>(a, "clipId", "toggleClip"));
        co_return Json();
    });
    addAction("selectAll", [this](const Json& a) -> QCoro::Task<Json> {
        setSelectAll(actionArg<bool>(a, "checked", "selectAll"));
        co_return Json();
    });
    addAction("setSortOrder", [this](const Json& a) -> QCoro::Task<Json> {
        setSortOrder(actionArg<SortOrder>(a, "order", "setSortOrder"));
        co_return Json();
    });
    addAction("clearStatus", [this](const Json&) -> QCoro::Task<Json> {
        clearStatus();
        co_return Json();
    });
    addAction("exportSelection", [this](const Json&) -> QCoro::Task<Json> {
        co_await exportSelection();
        co_return Json();
    });
    addAction("joinSelection", [this](const Json&) -> QCoro::Task<Json> {
        Json path = co_await joinSelection();
        co_return path;
    });
    addAction("cancelExport", [this](const Json&) -> QCoro::Task<Json> {
        // Cancel only signals the shared stopper, and the flags are reset when the running task
        // returns.
        if (m_state.exporting && m_stopper)
            m_stopper->stop();
        co_return Json();
    });
    addAction("setWriteSubtitles", [this](const Json& a) -> QCoro::Task<Json> {
        // The change goes through the config store, whose write reaches m_state.appConfig and the
        // view through the constructor's setter.
        Json changes{{"writeSubtitles", actionArg<bool>(a, "on", "setWriteSubtitles")}};
        co_await m_config.saveSettings(std::move(changes));
        co_return Json();
    });
    addAction("saveReport", [this](const Json& a) -> QCoro::Task<Json> {
        // An unknown kind is rejected here, before any dialog opens.
        const std::optional<formats::ReportKind> kind = reportKind(actionArg<std::string>(a, "kind", "saveReport"));
        if (!kind)
            throw std::invalid_argument("invalid args `kind` for command `saveReport`");
        co_return co_await saveReport(*kind);
    });
    addAction("clipThumbnail", [this](const Json& a) -> QCoro::Task<Json> {
        const std::string id = actionArg<std::string>(a, "clipId", "clipThumbnail");
        const auto listed = std::find_if(
            m_state.list.begin(), m_state.list.end(), [&id](const ClipRef& clip) { return clip->id == id; });
        if (listed == m_state.list.end())
            throw std::invalid_argument("no clip with that id for command `clipThumbnail`");
        // The clip and the path are copied before awaiting, since a broadcast may replace the list
        // while the thumbnail is made.
        formats::Clip clip = **listed;
        std::string video = m_state.videoPath;
        co_return co_await clipThumbnailUrl(m_host, std::move(video), std::move(clip));
    });
    addAction("revealOutputFolder", [this](const Json&) -> QCoro::Task<Json> {
        // Nothing is revealed unless a folder is configured as a string.
        const Json folder = configValue(m_state.appConfig, "outputDir");
        if (folder.is_string())
            co_await m_host.showInFolder(folder.get<std::string>());
        co_return Json();
    });
}

// Rows are keyed by clip id. A missing or empty title falls back to the generated file name, and
// times use the shared clock and duration texts.
Json ExportWindowController::rowsJson() const
{
    Json rows = Json::object();
    for (const ClipRef& clip : m_state.list)
        rows[clip->id] = Json{{"title",
                                  clip->title && !clip->title->empty() ? *clip->title
                                                                       : formats::clipFileName(m_state.videoParts.file,
                                                                           m_state.videoParts.extension, *clip)},
            {"start", formats::formatClock(clip->start)}, {"end", formats::formatClock(clip->end)},
            {"duration", formats::durationText(clip->duration)}};
    return rows;
}

Json ExportWindowController::fieldsJson(const FieldSet<ExportState>& fields) const
{
    Json patch = core::fieldsJson(m_state, fields, [](const auto& value) { return valueJson(value); });
    // Rows are derived rather than a field, so they are added whenever list is in the patch.
    if (fields.test(fieldIndex<&ExportState::list>()))
        patch["rows"] = rowsJson();
    return patch;
}

Json ExportWindowController::state() const
{
    // With all bits set, the whole state is sent, rows included.
    return fieldsJson(FieldSet<ExportState>().set());
}

void ExportWindowController::start()
{
    // The path parts are split once here, and the row titles and the cut file names both use them.
    if (const auto video = m_host.storageGet("videoPath")) {
        m_state.videoPath = *video;
        m_state.videoParts = formats::splitPath(*video);
    }
    if (const auto lines = m_host.storageGet("srtArray")) {
        try {
            m_lines = formats::subtitleLinesFromJson(formats::parseOutsideJson(*lines), "srtArray");
        } catch (const std::exception&) {
            // Without the lines, clips are still cut; only their subtitle files are empty.
        }
    }
    if (const auto clips = m_host.storageGet("clips")) {
        // A handoff that is not a clip list leaves the window empty rather than closing it.
        try {
            setList(clipsFrom(formats::parseOutsideJson(*clips)));
        } catch (const std::exception&) {
        }
    }
}

void ExportWindowController::onBroadcast(const std::string& name, const Json& payload)
{
    // A malformed line list clears the old lines rather than keeping stale ones.
    if (name == "update_lines") {
        try {
            m_lines = formats::subtitleLinesFromJson(payload.value("srtArray", Json::array()), "srtArray");
        } catch (const std::exception&) {
            m_lines.clear();
        }
        return;
    }
    // Any other broadcast is ignored.
    if (name != "update_clips")
        return;
    try {
        setList(clipsFrom(payload.value("clips", Json::array())));
    } catch (const std::exception&) {
        // A malformed clip list empties the window.
        setList({});
    }
}

// The list is sorted on arrival so it stays in the current order. Selected ids are kept, and ids
// no longer listed are skipped by selectedClips.
void ExportWindowController::setList(std::vector<ClipRef> clips)
{
    m_state.list = sortedClips(std::move(clips), m_state.sortOrder);
    publish<&ExportState::list>();
}

std::vector<ClipRef> ExportWindowController::selectedClips() const
{
    std::vector<ClipRef> collected;
    // With as many ids as listed clips, the whole list is taken without matching ids, so 3 ids
    // over 3 clips copies the list. Otherwise each id is looked up and unlisted ids are dropped.
    if (m_state.selectedIds.size() == m_state.list.size()) {
        collected = m_state.list;
    } else {
        for (const std::string& id : m_state.selectedIds) {
            const auto listed = std::find_if(
                m_state.list.begin(), m_state.list.end(), [&](const ClipRef& clip) { return clip->id == id; });
            if (listed != m_state.list.end())
                collected.push_back(*listed);
        }
    }
    // Either way the result comes back in the window's sort order, not in ticking order.
    return sortedClips(std::move(collected), m_state.sortOrder);
}

void ExportWindowController::toggleClip(const std::string& id)
{
    // The selection is frozen while a batch or a join runs.
    if (m_state.exporting)
        return;
    auto& ids = m_state.selectedIds;
    const auto found = std::find(ids.begin(), ids.end(), id);
    // A second tick removes the id, and the select-all box is left as it was.
    if (found != ids.end())
        ids.erase(found);
    else
        ids.push_back(id);
    publish<&ExportState::selectedIds>();
}

void ExportWindowController::setSelectAll(bool checked)
{
    if (m_state.exporting)
        return;
    m_state.selectAll = checked;
    m_state.selectedIds.clear();
    // Ticking fills the ids in list order, and unticking leaves them empty.
    if (checked)
        for (const ClipRef& clip : m_state.list)
            m_state.selectedIds.push_back(clip->id);
    publish<&ExportState::selectAll, &ExportState::selectedIds>();
}

void ExportWindowController::setSortOrder(SortOrder order)
{
    if (m_state.exporting)
        return;
    m_state.sortOrder = order;
    // Publishing list also resends the rows in their new order.
    m_state.list = sortedClips(m_state.list, order);
    publish<&ExportState::sortOrder, &ExportState::list>();
}

void ExportWindowController::clearStatus()
{
    // Only the last batch's marks are cleared; the processing fields stay.
    m_state.completedIds.clear();
    m_state.failedIds.clear();
    m_state.reencodedIds.clear();
    publish<&ExportState::completedIds, &ExportState::failedIds, &ExportState::reencodedIds>();
}

QCoro::Task<std::string> ExportWindowController::outputPrefix()
{
    // The folder the clips go to is the one made when missing, configured or not.
    const std::string folder = formats::outputFolder(m_state.appConfig, m_host.videoFolder());
    const bool exists = co_await m_host.exists(folder);
    if (!exists)
        co_await m_host.createFolder(formats::withoutTrailingSeparators(folder), services::BaseFolder::None, true);
    // The prefix is joined directly to each file name in batchOf.
    co_return formats::folderPrefix(folder);
}

std::vector<media::BatchClip> ExportWindowController::batchOf(
    const std::vector<ClipRef>& clips, const std::string& prefix) const
{
    // names[i] belongs to plain[i]; clipFileNames is given the whole list at once.
    const std::vector<formats::Clip> plain = plainClips(clips);
    const std::vector<std::string> names
        = formats::clipFileNames(m_state.videoParts.file, m_state.videoParts.extension, plain);
    std::vector<media::BatchClip> batch;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        media::ClipCut cut{
            m_state.videoPath, plain[i].start, plain[i].end, prefix + names[i], cutModeOf(m_state.appConfig), {}};
        // Each cut carries its own copy of the lines, but only when subtitles are configured.
        if (writesSubtitles(m_state.appConfig))
            cut.subtitles = m_lines;
        batch.push_back({plain[i].id, names[i], std::move(cut)});
    }
    return batch;
}

void ExportWindowController::started(const media::BatchClip& clip)
{
    m_state.processingId = clip.id;
    m_state.processingPercent = 0;
    // The percent is reset to 0 and the pacer restarted for each clip, so one clip's pacing does
    // not carry into the next.
    m_percentPacer.restart();
    publish<&ExportState::processingId, &ExportState::processingPercent>();
}

void ExportWindowController::progressed(const media::BatchClip&, double percent)
{
    showPercent(percent);
}

void ExportWindowController::showPercent(double percent)
{
    // Updates the pacer holds back are dropped, which limits how often the view is sent the
    // percent. The value is truncated, so 42.9 shows as 42.
    if (!m_percentPacer.due(static_cast<int>(percent)))
        return;
    m_state.processingPercent = static_cast<int>(percent);
    publish<&ExportState::processingPercent>();
}

void ExportWindowController::finished(const media::BatchClip& clip, const media::CutOutcome& outcome)
{
    m_state.completedIds.push_back(clip.id);
    // Only a cut that reports a re-encode reason gets an entry.
    if (outcome.reencodedBecause)
        m_state.reencodedIds[clip.id] = *outcome.reencodedBecause;
    publish<&ExportState::completedIds, &ExportState::reencodedIds>();
}

void ExportWindowController::failed(const media::BatchClip& clip, const std::string& message)
{
    // A failed cut is marked and the batch goes on; the summary names it at the end.
    m_state.failedIds[clip.id] = message;
    // File names, not ids, are kept for the warning at the end of the batch.
    m_failedNames.push_back(clip.fileName);
    publish<&ExportState::failedIds>();
}

QCoro::Task<> ExportWindowController::exportSelection()
{
    // The selection is taken before the guard, so an empty selection does nothing.
    const std::vector<ClipRef> clips = selectedClips();
    if (m_state.exporting || clips.empty())
        co_return;
    m_failedNames.clear();
    // Each run gets a fresh stopper, so cancelling an earlier run does not stop this one.
    m_stopper = std::make_shared<services::RunStopper>();
    QCoro::Task<> batch = cutBatch(clips);
    std::function<void()> end = [this] { endExport(); };
    // On a thrown failure, endExport runs, the error dialog shows and ended is false, so no second
    // warning follows.
    const bool ended = co_await reportingFailure(m_host, std::move(batch), std::move(end));
    // Failures of single clips do not throw; they only surface here, as one warning listing their
    // file names.
    if (!ended || m_failedNames.empty())
        co_return;
    std::string text = "These clips could not be exported:";
    for (const std::string& name : m_failedNames)
        text += "\n" + name;
    co_await m_host.message(text, "Export", services::MessageKind::Warning);
}

QCoro::Task<> ExportWindowController::cutBatch(std::vector<ClipRef> clips)
{
    // The folder is made before any state changes, so a failure here only resets the flags through
    // endExport.
    const std::string prefix = co_await outputPrefix();
    m_state.completedIds.clear();
    m_state.failedIds.clear();
    m_state.reencodedIds.clear();
    m_state.exporting = true;
    m_state.batchTotal = clips.size();
    publish<&ExportState::completedIds, &ExportState::failedIds, &ExportState::reencodedIds, &ExportState::exporting,
        &ExportState::batchTotal>();
    // One clip after another, each cut awaited before the next starts.
    co_await media::cutBatch(m_host, batchOf(clips, prefix), 1, *this, m_stopper);
    // This is reached only when the batch returns; a throw skips it, and reportingFailure's
    // onFailure ends the export instead.
    endExport();
}

void ExportWindowController::endExport()
{
    m_state.exporting = false;
    m_state.joining = false;
    m_state.processingId.reset();
    publish<&ExportState::exporting, &ExportState::joining, &ExportState::processingId>();
}

media::ClipJoin ExportWindowController::joinOf(const std::vector<ClipRef>& clips, const std::string& output) const
{
    // The clips keep the given order, and subtitles stay nullopt unless they are configured.
    media::ClipJoin join{m_state.videoPath, {}, output, cutModeOf(m_state.appConfig), std::nullopt};
    for (const ClipRef& clip : clips)
        join.clips.push_back({clip->start, clip->end});
    if (writesSubtitles(m_state.appConfig))
        join.subtitles = m_lines;
    return join;
}

QCoro::Task<Json> ExportWindowController::joinSelection()
{
    const std::vector<ClipRef> clips = selectedClips();
    if (m_state.exporting || clips.empty())
        co_return Json();
    // For a video with no extension, the save dialog offers mp4.
    const std::string extension = m_state.videoParts.extension.empty() ? "mp4" : m_state.videoParts.extension;
    std::vector<services::FileFilter> filters{services::FileFilter{"Video", {extension}}};
    const std::optional<std::string> output = co_await m_host.saveDialog("Join into one video", std::move(filters));
    // A cancelled dialog answers null before any state changes.
    if (!output)
        co_return Json();
    m_stopper = std::make_shared<services::RunStopper>();
    m_state.exporting = true;
    m_state.joining = true;
    m_state.processingPercent = 0;
    m_percentPacer.restart();
    // The join counts as one item for the progress view.
    m_state.batchTotal = 1;
    publish<&ExportState::exporting, &ExportState::joining, &ExportState::processingPercent,
        &ExportState::batchTotal>();
    const std::function<void(double)> onPercent = [this](double percent) { showPercent(percent); };
    QCoro::Task<media::CutOutcome> joining = media::joinClipsTo(m_host, joinOf(clips, *output), onPercent, m_stopper);
    std::function<void()> end = [this] { endExport(); };
    const std::optional<media::CutOutcome> outcome
        = co_await reportingFailure(m_host, std::move(joining), std::move(end));
    // On success endExport runs here; on failure it already ran through onFailure, so it runs once
    // either way.
    if (outcome)
        endExport();
    // A cancelled join answers null even though the job ended without error.
    Json path = outcome && !outcome->cancelled ? Json(*output) : Json();
    co_return path;
}

QCoro::Task<Json> ExportWindowController::saveReport(formats::ReportKind kind)
{
    // Reports cover the selected clips in sort order. With none selected, the answer is null and
    // no dialog opens.
    const std::vector<formats::Clip> clips = plainClips(selectedClips());
    if (clips.empty())
        co_return Json();
    const formats::PathParts& video = m_state.videoParts;
    std::string text;
    // Only the text report carries the video path and the time from m_now.
    if (kind == formats::ReportKind::TEXT)
        text = formats::buildTextReport(clips, video.file, video.extension, m_state.videoPath, m_now());
    else if (kind == formats::ReportKind::JSON)
        text = formats::buildJsonReport(clips, video.file, video.extension);
    else
        text = formats::buildCsvReport(clips, video.file, video.extension);
    QCoro::Task<Json> saving = writeReport(kind, std::move(text));
    // A write failure is shown and answers null, as a cancelled dialog does.
    const std::optional<Json> path = co_await reportingFailure(m_host, std::move(saving));
    Json written = path.value_or(Json());
    co_return written;
}

QCoro::Task<Json> ExportWindowController::writeReport(formats::ReportKind kind, std::string text)
{
    // The title is used both as the dialog's title and as the filter's name.
    const ReportDialog dialog = reportDialog(kind);
    const std::string title = dialog.title;
    std::vector<services::FileFilter> filters{services::FileFilter{title, {dialog.extension}}};
    const std::optional<std::string> path = co_await m_host.saveDialog(title, std::move(filters));
    if (!path)
        co_return Json();
    co_await m_host.writeText(*path, std::move(text));
    Json written = *path;
    co_return written;
}

} // namespace vantelo::core
