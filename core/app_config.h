#pragma once

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/window_controller.h"
#include "media/clip_cut.h"
#include "services/host_services.h"

namespace vantelo::core {

/**
 * The configuration of one window: "app.conf" in the configuration folder plus the API key in the
 * credential store (service "Vantelo", account "openAIKey"). Each window's controller owns one;
 * it reads and stores the window's `appConfig` field through the two functions it is given.
 */
class AppConfig {
public:
    using Read = std::function<const Json&()>;
    using Store = std::function<void(Json config)>;

    AppConfig(services::HostServices& host, Read read, Store store);

    /** Loads (creating the file when missing), stores and answers it; on failure shows the error dialog. */
    QCoro::Task<std::optional<Json>> getAppConfig();
    /** Merges the changes, saves file and key, broadcasts `settings_updated`, stores. Failures pass on. */
    QCoro::Task<Json> applySettings(Json changes);
    /** As applySettings, but a failure shows the error dialog and answers nothing. */
    QCoro::Task<std::optional<Json>> saveSettings(Json changes);
    /**
     * Stores one preference of the views (such as `showVideo`) in app.conf and broadcasts it, as
     * applySettings does, but leaves the credential store alone. Failures pass on.
     */
    QCoro::Task<> setViewOption(std::string name, Json value);

private:
    /** The key the credential store holds, and whether the store could not be used. */
    struct KeyRead {
        std::optional<std::string> key;
        bool storeProblem = false;
    };

    QCoro::Task<Json> load();
    QCoro::Task<KeyRead> storedKey(const Json& fileConfig);

    services::HostServices& m_host;
    Read m_read;
    Store m_store;
};

/**
 * The configuration's member, never written to app.conf, that says why the key is unknown: the
 * desktop's credential store could not be used. Shown where the key is needed.
 */
extern const char* const kCredentialStoreProblemMember;
extern const char* const kCredentialStoreProblem;

/** The configuration's file in the configuration folder. */
extern const char* const kAppConfigFile;

/**
 * The classes the views give a page's body for the configuration's theme (as its `applyTheme`
 * does), so that a page is drawn in its theme from its first paint. AUTO, or anything else, has
 * none: the views follow the system's scheme once they run.
 */
std::string themeBodyClasses(const Json& config);

/** A member of a window's configuration; null while none is loaded or when it lacks the member. */
Json configValue(const Json& config, const std::string& name);

/** Whether exported clips get their subtitles beside them ("writeSubtitles" in app.conf). */
bool writesSubtitles(const Json& config);

/** How clips are cut ("cutMode" in app.conf): smart unless it names another mode. */
media::CutMode cutModeOf(const Json& config);

} // namespace vantelo::core
