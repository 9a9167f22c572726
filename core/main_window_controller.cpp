/*
 * Controls the main editor window. It owns the editor store and a configuration helper that reads
 * and writes appConfig through that store, and it registers named actions that the view dispatches
 * with JSON arguments. Every store patch goes through forward, which adds the derived fields and
 * publishes the patch to the attached channel. When clips or lines change, forward also broadcasts
 * them as host events for other windows. One-off view effects such as busy marks, progress and
 * toasts go out through sendEffect and are dropped while no channel is attached.
 */
#include "core/main_window_controller.h"

#include "core/action_args.h"
#include "core/derived_state.h"
#include "core/error_dialog.h"
#include "core/video_pane.h"
#include "formats/app_conf.h"
#include "media/media_tool.h"
#include "media/transcription.h"
#include "vantelo/build_settings.h"

namespace vantelo::core {
namespace {

/** An action without a result that runs synchronously. */
template <typename Body>
WindowController::Action syncAction(Body body)
{
    // The body is copied into the action; it has no co_await, so the task ends with a null result
    // as soon as the body returns.
    return [body](const Json& args) -> QCoro::Task<Json> {
        body(args);
        co_return Json();
    };
}

// Shown by requestAutoTranscribe when the stored key is missing or empty and no credential-store
// problem is recorded.
constexpr const char* kMissingKeyWarning
    = "The OpenAI key is not set. Please go to Settings and enter your API key to continue.";

} // namespace

// The default document settings are built from the build-time passphrase.
MainWindowController::MainWindowController(services::HostServices& host)
    : MainWindowController(host, DocumentSettings{build::kProjectPassphrase})
{
}

// The configuration helper holds no copy of appConfig. Its reader returns the store's current
// value and its writer applies an appConfig update to the store, so configuration changes reach
// the view as ordinary patches through forward.
MainWindowController::MainWindowController(services::HostServices& host, DocumentSettings settings)
    : m_host(host)
    , m_store(host, *this, std::move(settings))
    , m_config(
          host, [this]() -> const Json& { return m_store.state().appConfig; },
          [this](Json config) { m_store.apply(Update().set<&EditorState::appConfig>(std::move(config))); })
{
    // Every patch the store applies from here on is forwarded.
    m_store.onPatch([this](StatePatch patch) { forward(std::move(patch)); });
    addActions();
}

Json MainWindowController::state() const
{
    // Derived fields are merged over the stored ones, so a derived key that shares a stored name
    // wins.
    Json state = stateJson(m_store.state());
    state.update(derivedState(m_store.state()));
    return state;
}

std::string MainWindowController::stateText() const
{
    return stateJsonText(m_store.state(), derivedState(m_store.state()));
}

void MainWindowController::start()
{
    // The folder task is started but not awaited, so the clip broadcast goes out without waiting
    // for the folder, and any error in that task is swallowed there.
    createExportFolder();
    broadcastClips();
}

QCoro::Task<> MainWindowController::createExportFolder()
{
    try {
        // The default folder is derived from the host's video folder.
        const std::string folder = formats::defaultOutputFolder(m_host.videoFolder());
        co_await m_host.createFolder(folder, services::BaseFolder::None, true);
    } catch (const std::exception&) {
        // The folder is made again when an export needs it; a failure here changes nothing.
    }
}

QCoro::Task<bool> MainWindowController::previewLine(long long index)
{
    const EditorState& state = m_store.state();
    // An index outside the lines ends the call at once with false, before any busy mark is sent.
    if (index < 0 || static_cast<std::size_t>(index) >= state.srtArray.size())
        co_return false;
    bool busy = false;
    // The busy mark is sent only if lineAudio calls this callback. busy remembers that it did, so
    // the mark is cleared after the await even when lineAudio throws.
    const std::function<void()> showBusy = [this, index, &busy] {
        busy = true;
        sendEffect("lineBusy", Json{{"index", index}, {"busy", true}});
    };
    std::optional<std::string> path;
    try {
        path = co_await media::lineAudio(
            m_host, state.inputVideoPath, index, state.srtArray[static_cast<std::size_t>(index)], showBusy);
    } catch (const std::exception&) {
        // A line preview is quiet: a failure only ends the busy state.
    }
    if (busy)
        sendEffect("lineBusy", Json{{"index", index}, {"busy", false}});
    // Only a produced file becomes the audio source, as a media URL from the host; the returned
    // bool tells the view whether a file was made.
    if (path)
        m_store.setAudioSource(m_host.toMediaUrl(*path));
    co_return path.has_value();
}

QCoro::Task<bool> MainWindowController::transcribe(std::string language)
{
    // The steps are created first and handed to reportingFailure, whose bool becomes the action's
    // result.
    QCoro::Task<> steps = transcribeSteps(std::move(language));
    const bool done = co_await reportingFailure(m_host, std::move(steps));
    co_return done;
}

QCoro::Task<> MainWindowController::transcribeSteps(std::string language)
{
    const std::string video = m_store.state().inputVideoPath;
    const std::string audio = co_await media::prepareTranscriptionAudio(m_host, video);
    // Sent once the audio is ready, before the request goes out.
    sendEffect("transcribePhase", Json{{"phase", "TRANSCRIBE"}});
    // Arguments are built before the co_await: GCC 12 mishandles temporaries inside one.
    const Json stored = configValue(m_store.state().appConfig, "openAIKey");
    // Any stored value that is not a string is passed on as no key at all.
    std::optional<std::string> key;
    if (stored.is_string())
        key = stored.get<std::string>();
    const std::string srt = co_await media::requestTranscription(
        m_host, audio, video, std::move(key), std::move(language), media::kTranscriptionEndpoint);
    // The returned SRT text replaces the lines through the same store step that the
    // applyAutoTranscribe action uses.
    m_store.applyAutoTranscribe(srt);
}

QCoro::Task<Json> MainWindowController::prepareClipPreview(PreviewType type)
{
    const ClipRef clip = m_store.state().selectedClip;
    // Without a selected clip there is nothing to prepare, and the result is null.
    if (!clip)
        co_return Json();
    const std::function<void()> showPreparing = [this] { sendEffect("previewPreparing"); };
    // Both tools share one signature, so a single pointer picks the video or the audio cut for the
    // call below.
    const auto prepare = type == PreviewType::VIDEO ? &media::clipVideo : &media::clipAudio;
    // Arguments are built before the co_await: GCC 12 mishandles temporaries inside one.
    std::string video = m_store.state().inputVideoPath;
    // The clip is copied out of the reference before the await, so the call works on its own data.
    formats::Clip clipToPrepare = *clip;
    try {
        const std::string path = co_await prepare(m_host, std::move(video), std::move(clipToPrepare), showPreparing);
        // On success the result is the host's media URL for the prepared file.
        co_return m_host.toMediaUrl(path);
    } catch (const std::exception&) {
        // The dialog shows an empty player; the failure is not reported.
        co_return Json();
    }
}

QCoro::Task<Json> MainWindowController::prepareVideoProxy(double seconds)
{
    // Each proxy restarts the pacer, and a percent is sent only when the pacer reports it is due.
    m_proxyPacer.restart();
    std::function<void(int)> onPercent = [this](int percent) {
        if (m_proxyPacer.due(percent))
            sendEffect("videoProxyProgress", Json{{"percent", percent}});
    };
    std::string video = m_store.state().inputVideoPath;
    // The free function in core does the work, not this member of the same name.
    co_return co_await core::prepareVideoProxy(m_host, std::move(video), seconds, std::move(onPercent));
}

QCoro::Task<> MainWindowController::setShowVideo(bool shown)
{
    // The view option is stored through the configuration helper, and a failure is handed to
    // reportingFailure.
    QCoro::Task<> storing = m_config.setViewOption("showVideo", shown);
    co_await reportingFailure(m_host, std::move(storing));
}

void MainWindowController::addVideoPaneActions()
{
    addAction("videoPaneSource", [this](const Json&) -> QCoro::Task<Json> {
        std::string video = m_store.state().inputVideoPath;
        co_return co_await videoPaneSource(m_host, std::move(video));
    });
    addAction("prepareVideoProxy", [this](const Json& a) -> QCoro::Task<Json> {
        co_return co_await prepareVideoProxy(actionArg<double>(a, "seconds", "prepareVideoProxy"));
    });
    addAction("clipThumbnail", [this](const Json& a) -> QCoro::Task<Json> {
        // An unknown clip id throws from clipArgument before any work starts; the clip is copied
        // for the call.
        formats::Clip clip = *clipArgument(a, "clipThumbnail");
        std::string video = m_store.state().inputVideoPath;
        co_return co_await clipThumbnailUrl(m_host, std::move(video), std::move(clip));
    });
    addAction("setShowVideo", [this](const Json& a) -> QCoro::Task<Json> {
        co_await setShowVideo(actionArg<bool>(a, "shown", "setShowVideo"));
        co_return Json();
    });
}

QCoro::Task<> MainWindowController::requestAutoTranscribe()
{
    // The key may have been saved in the Settings window a moment ago, so the configuration is read again.
    const std::optional<Json> config = co_await m_config.getAppConfig();
    // A configuration that could not be read ends the request without a message.
    if (!config)
        co_return;
    const Json key = configValue(*config, "openAIKey");
    // A non-empty string key opens the transcription dialog and does nothing else.
    if (key.is_string() && !key.get<std::string>().empty()) {
        m_store.openModal(ModalKind::GENERATE_SRT);
        co_return;
    }
    // A key the desktop's credential store could not give is another problem than a key not set.
    const std::string text = configValue(*config, kCredentialStoreProblemMember).is_string() ? kCredentialStoreProblem
                                                                                             : kMissingKeyWarning;
    // Either text is shown as a warning box titled Error.
    co_await m_host.message(text, "Error", services::MessageKind::Warning);
}

void MainWindowController::forward(StatePatch patch)
{
    // In place: a patch may hold a whole list of 100,000 lines.
    addDerivedState(m_store.state(), patch.fields, patch.json);
    // The derived fields were added to patch.json above, so the view gets them in the same patch.
    if (channel())
        channel()->publishState(patch.json);
    // A change to clips rebroadcasts the whole list to other windows.
    if (patch.fields.test(fieldIndex<&EditorState::clips>()))
        broadcastClips();
    // Only an open Export window uses the lines; a list of 100,000 is not sent for nothing.
    if (patch.fields.test(fieldIndex<&EditorState::srtArray>()) && m_host.hasWindow("win_export"))
        m_host.emitEvent("update_lines", Json{{"srtArray", formats::toJson(m_store.state().srtArray)}});
}

void MainWindowController::broadcastClips()
{
    // The event name and clips payload match what the Export window's controller takes in
    // onBroadcast; the event is sent whether or not that window is open.
    m_host.emitEvent("update_clips", Json{{"clips", toJson(m_store.state().clips)}});
}

void MainWindowController::sendEffect(const std::string& name, const Json& payload)
{
    // With no channel attached, the effect is dropped rather than queued.
    if (channel())
        channel()->sendEvent(name, payload);
}

void MainWindowController::pauseLinePlayer()
{
    sendEffect("pauseLinePlayer");
}

void MainWindowController::centreRow(long long index)
{
    sendEffect("centreRow", Json{{"index", index}});
}

void MainWindowController::activatePlayButton(long long index)
{
    sendEffect("activatePlayButton", Json{{"index", index}});
}

void MainWindowController::scrollOutlineTo(long long index)
{
    sendEffect("scrollOutlineTo", Json{{"index", index}});
}

void MainWindowController::showNotice(const std::string& text)
{
    sendEffect("toast", Json{{"message", text}, {"intent", "success"}, {"icon", "tick"}, {"timeout", 1500}});
}

ClipRef MainWindowController::clipArgument(const Json& args, const std::string& action) const
{
    // An unknown id throws invalid_argument, and the message names the action.
    const ClipRef clip = m_store.findClip(actionArg<std::string>(args, "clipId", action));
    if (!clip)
        throw std::invalid_argument("no clip with that id for command `" + action + "`");
    return clip;
}

void MainWindowController::addActions()
{
    // The configuration actions are registered first, from the shared helper.
    addConfigActions(m_config);
    // The lambdas capture the store by reference; it is a member, so they rely on the controller
    // outliving its actions.
    EditorStore& s = m_store;
    addAction("registerOutline",
        syncAction([&s](const Json& a) { s.registerOutline(actionArg<bool>(a, "registered", "registerOutline")); }));
    addAction("setVisibleOutlineIndex", syncAction([&s](const Json& a) {
        s.setVisibleOutlineIndex(actionArg<long long>(a, "index", "setVisibleOutlineIndex"));
    }));
    addAction("setAudioSource",
        syncAction([&s](const Json& a) { s.setAudioSource(actionArg<std::string>(a, "address", "setAudioSource")); }));
    addAction("toggleAudioPlayer",
        syncAction([&s](const Json& a) { s.toggleAudioPlayer(actionArg<bool>(a, "playing", "toggleAudioPlayer")); }));
    addAction("applyChangeLineContent", syncAction([&s](const Json& a) {
        s.applyChangeLineContent(actionArg<std::string>(a, "text", "applyChangeLineContent"),
            actionArg<long long>(a, "index", "applyChangeLineContent"));
    }));
    addAction("previewClip",
        syncAction([&s](const Json& a) { s.previewClip(actionArg<PreviewType>(a, "type", "previewClip")); }));
    addAction(
        "openModal", syncAction([&s](const Json& a) { s.openModal(actionArg<ModalKind>(a, "kind", "openModal")); }));
    addAction(
        "closeModal", syncAction([&s](const Json& a) { s.closeModal(actionArg<ModalKind>(a, "kind", "closeModal")); }));
    // The view asks at each OS-dependent key press, so its answer is always the host's own.
    addAction("osType", [this](const Json&) -> QCoro::Task<Json> { co_return m_host.systemInfo().type; });
    addAction("resetAppNewProject", syncAction([&s](const Json&) { s.resetAppNewProject(); }));

    addAction("onClickRowOutline", syncAction([&s](const Json& a) {
        // shift is optional and defaults to false.
        s.onClickRowOutline(actionArg<long long>(a, "index", "onClickRowOutline"),
            actionArgOr<bool>(a, "shift", "onClickRowOutline", false));
    }));
    addAction("clear", syncAction([&s](const Json&) { s.clear(); }));
    addAction("clearAll", syncAction([&s](const Json&) { s.clearAll(); }));
    addAction("handleArrowUp", syncAction([&s](const Json&) { s.handleArrowUp(); }));
    addAction("handleArrowDown", syncAction([&s](const Json&) { s.handleArrowDown(); }));
    addAction("handleArrowLeft", syncAction([&s](const Json&) { s.handleArrowLeft(); }));
    addAction("handleArrowRight", syncAction([&s](const Json&) { s.handleArrowRight(); }));
    addAction(
        "markLine", syncAction([&s](const Json& a) { s.markLine(actionArg<std::string>(a, "which", "markLine")); }));
    addAction("handleSpace", syncAction([&s](const Json&) { s.handleSpace(); }));
    addAction("editClip", syncAction([&s](const Json&) { s.editClip(); }));

    addAction("createClip", [&s](const Json&) -> QCoro::Task<Json> {
        co_await s.createClip();
        co_return Json();
    });
    addAction("clipEveryMatch", [&s](const Json& a) -> QCoro::Task<Json> {
        // The number of clips made is the action's result.
        const std::size_t made = s.clipEveryMatch(actionArg<std::vector<long long>>(a, "indices", "clipEveryMatch"));
        co_return made;
    });
    addAction("deleteClip", syncAction([this](const Json& a) {
        // clearSelection is optional and defaults to false; the clip id is resolved first, and an
        // unknown one throws.
        m_store.deleteClip(clipArgument(a, "deleteClip"), actionArgOr<bool>(a, "clearSelection", "deleteClip", false));
    }));
    addAction("deleteSelectedClip", syncAction([&s](const Json&) { s.deleteSelectedClip(); }));
    addAction(
        "onClickClip", syncAction([this](const Json& a) { m_store.onClickClip(clipArgument(a, "onClickClip")); }));
    addAction("saveEditTitleClip", syncAction([&s](const Json& a) {
        s.saveEditTitleClip(actionArg<std::string>(a, "title", "saveEditTitleClip"),
            actionArg<long long>(a, "index", "saveEditTitleClip"));
    }));
    addAction("changeSortClip",
        syncAction([&s](const Json& a) { s.changeSortClip(actionArg<SortOrder>(a, "order", "changeSortClip")); }));
    addAction("undo", syncAction([&s](const Json&) { s.undo(); }));
    addAction("redo", syncAction([&s](const Json&) { s.redo(); }));
    addDocumentActions();
    addVideoPaneActions();
}

void MainWindowController::addDocumentActions()
{
    EditorStore& s = m_store;
    using Step = QCoro::Task<> (EditorStore::*)();
    // Each entry maps an action name to a store step that takes no arguments and returns a task,
    // and all of them are registered the same way.
    for (const auto& [name, step] :
        std::initializer_list<std::pair<const char*, Step>>{{"newVideo", &EditorStore::newVideo},
            {"openProject", &EditorStore::openProject}, {"saveProject", &EditorStore::saveProject},
            {"saveAsSRT", &EditorStore::saveAsSRT}, {"loadSrtFromComputer", &EditorStore::loadSrtFromComputer},
            {"openSettingsWindow", &EditorStore::openSettingsWindow},
            {"openExportWindow", &EditorStore::openExportWindow}}) {
        // The member pointer is copied into each lambda, because the list it comes from ends with
        // the loop.
        addAction(name, [&s, step = step](const Json&) -> QCoro::Task<Json> {
            co_await (s.*step)();
            co_return Json();
        });
    }
    addAction("applyAutoTranscribe", syncAction([&s](const Json& a) {
        s.applyAutoTranscribe(actionArg<std::string>(a, "text", "applyAutoTranscribe"));
    }));
    addAction("previewLine", [this](const Json& a) -> QCoro::Task<Json> {
        co_return co_await previewLine(actionArg<long long>(a, "index", "previewLine"));
    });
    addAction("transcribe", [this](const Json& a) -> QCoro::Task<Json> {
        co_return co_await transcribe(actionArg<std::string>(a, "lang", "transcribe"));
    });
    addAction("prepareClipPreview",
        [this](const Json&) -> QCoro::Task<Json> { co_return co_await prepareClipPreview(PreviewType::AUDIO); });
    addAction("prepareClipVideoPreview",
        [this](const Json&) -> QCoro::Task<Json> { co_return co_await prepareClipPreview(PreviewType::VIDEO); });
    addAction("openFile", [&s](const Json& a) -> QCoro::Task<Json> {
        co_await s.openFile(actionArg<std::string>(a, "path", "openFile"));
        co_return Json();
    });
    addAction("requestAutoTranscribe", [this](const Json&) -> QCoro::Task<Json> {
        co_await requestAutoTranscribe();
        co_return Json();
    });
    addAction("appMenuClick", [&s](const Json& a) -> QCoro::Task<Json> {
        co_await s.appMenuClick(actionArg<std::string>(a, "id", "appMenuClick"));
        co_return Json();
    });
    addAction("cancelExportClip", syncAction([&s](const Json&) { s.cancelExportClip(); }));
    addAction("exportClip", [this](const Json& a) -> QCoro::Task<Json> {
        // The result is the written path if the export produced one, and null otherwise.
        const std::optional<std::string> written = co_await m_store.exportClip(clipArgument(a, "exportClip"));
        co_return written ? Json(*written) : Json();
    });
}

} // namespace vantelo::core
