#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app_config.h"
#include "core/editor_state.h"
#include "core/editor_store.h"
#include "core/window_controller.h"
#include "formats/naming.h"
#include "formats/reports.h"
#include "media/clip_cut.h"
#include "services/host_services.h"

namespace vantelo::core {

/** The Export window's state: the clips it lists, the selection and the batch in progress. */
struct ExportState {
    std::vector<ClipRef> list;
    SortOrder sortOrder = SortOrder::START_END_ASC;
    /** In the order in which they were ticked. */
    std::vector<std::string> selectedIds;
    /** The select-all box keeps its own state, apart from the rows. */
    bool selectAll = false;
    std::string videoPath;
    formats::PathParts videoParts;
    bool exporting = false;
    std::optional<std::string> processingId;
    /** The running cut's percent done, from the tool's own progress output. */
    int processingPercent = 0;
    /** How many clips the running (or last) batch takes. */
    std::size_t batchTotal = 0;
    std::vector<std::string> completedIds;
    /** Clips whose cut failed in the last batch, with the reason. */
    std::map<std::string, std::string> failedIds;
    /** Clips of the last batch that a smart cut re-encoded whole, with the reason. */
    std::map<std::string, std::string> reencodedIds;
    /** The running export joins the selected clips into one video. */
    bool joining = false;
    Json appConfig;
};

/** The fields the Export window's view receives; each row's texts go with `list` as "rows". */
template <>
struct FieldTable<ExportState> {
    static constexpr std::tuple fields{
        Field{"list", &ExportState::list},
        Field{"sortOrder", &ExportState::sortOrder},
        Field{"selectedIds", &ExportState::selectedIds},
        Field{"selectAll", &ExportState::selectAll},
        Field{"videoPath", &ExportState::videoPath},
        Field{"exporting", &ExportState::exporting},
        Field{"processingId", &ExportState::processingId},
        Field{"processingPercent", &ExportState::processingPercent},
        Field{"batchTotal", &ExportState::batchTotal},
        Field{"completedIds", &ExportState::completedIds},
        Field{"failedIds", &ExportState::failedIds},
        Field{"reencodedIds", &ExportState::reencodedIds},
        Field{"joining", &ExportState::joining},
        Field{"appConfig", &ExportState::appConfig},
    };
};

/**
 * The Export window's controller: it lists the clips handed over by the main window (and follows
 * `update_clips`), keeps the selection and the sort order, cuts the selected clips one after
 * another, and saves reports of them. Each row's texts are derived here from the text rules.
 */
class ExportWindowController : public WindowController, private media::CutBatchListener {
public:
    using Now = std::function<std::string()>;

    /** `now` gives the text report's time of generation. */
    explicit ExportWindowController(services::HostServices& host, Now now = formats::generatedNow);

    Json state() const override;
    /** Reads the clips and the video path the main window handed over. */
    void start() override;
    void onBroadcast(const std::string& name, const Json& payload) override;

    /** The selected clips, collected as listed (all, or in ticking order) and sorted. */
    std::vector<ClipRef> selectedClips() const;

private:
    void addExportActions();
    void toggleClip(const std::string& id);
    void setSelectAll(bool checked);
    void setSortOrder(SortOrder order);
    void clearStatus();
    void setList(std::vector<ClipRef> clips);
    QCoro::Task<> exportSelection();
    /** Asks where, then joins the selected clips into one video there; answers its path, or null. */
    QCoro::Task<Json> joinSelection();
    /** The selected clips as one join into `output`. */
    media::ClipJoin joinOf(const std::vector<ClipRef>& clips, const std::string& output) const;
    /** Ends the export on screen: not exporting, no clip in progress. */
    void endExport();
    void showPercent(double percent);
    /** The selected clips as one batch of cuts into the folder `prefix` names. */
    std::vector<media::BatchClip> batchOf(const std::vector<ClipRef>& clips, const std::string& prefix) const;
    void started(const media::BatchClip& clip) override;
    void progressed(const media::BatchClip& clip, double percent) override;
    void finished(const media::BatchClip& clip, const media::CutOutcome& outcome) override;
    void failed(const media::BatchClip& clip, const std::string& message) override;
    QCoro::Task<Json> saveReport(formats::ReportKind kind);
    QCoro::Task<std::string> outputPrefix();
    /** Cuts the clips one after another into the output folder; failures of single clips are marked, not thrown. */
    QCoro::Task<> cutBatch(std::vector<ClipRef> clips);
    QCoro::Task<Json> writeReport(formats::ReportKind kind, std::string text);
    Json rowsJson() const;
    Json fieldsJson(const FieldSet<ExportState>& fields) const;
    template <auto... Members>
    void publish()
    {
        if (channel())
            channel()->publishState(fieldsJson(fieldSet<Members...>()));
    }

    services::HostServices& m_host;
    Now m_now;
    PercentPacer m_percentPacer;
    ExportState m_state;
    /** The main window's subtitle lines, for subtitles written beside the clips. */
    std::vector<formats::SubtitleLine> m_lines;
    std::shared_ptr<services::RunStopper> m_stopper;
    /** The files of the running batch's failed clips, for its summary. */
    std::vector<std::string> m_failedNames;
    AppConfig m_config;
};

} // namespace vantelo::core
