/*
 * Builds the path and command scopes for one run and keeps file grants across runs. HostScopes
 * admits fixed per-user folders to the file scope and only the cache's contents to the media
 * scope; grant then adds each chosen path to both scopes. GrantKeeper restores the file scope's
 * saved grants, then registers itself to rewrite the record after every later allow.
 */
#include "shell/host_scopes.h"

#include <filesystem>

#include "formats/app_conf.h"
#include "platform/atomic_write.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"
#include "scopes/grant_record.h"
#include "scopes/path_pattern.h"

namespace vantelo::host {
namespace {

std::string folderPattern(const QString& folder)
{
    // The folder is canonicalised and then glob-escaped, so wildcard characters in a real folder
    // name match only themselves.
    return scopes::escapeGlob(scopes::canonicalPath(folder.toStdString()));
}

} // namespace

HostScopes::HostScopes(const platform::AppPaths& paths, const std::string& transcriptionEndpoint)
    : commands(scopes::CommandScope::standard(transcriptionEndpoint))
{
    const std::string video = folderPattern(paths.videos);
    const std::string output = video + "/" + std::string(formats::kDefaultOutputName);
    const std::string cache = folderPattern(paths.cache);
    const std::string config = folderPattern(paths.config);
    // The videos folder gets only its own pattern, while the output folder inside it, the cache
    // and the config folder also get patterns for their contents.
    for (const auto& pattern : {video, output, output + "/*", output + "/**", output + "/*/**", cache, cache + "/*",
             cache + "/**", config, config + "/*", config + "/**"})
        files.allowPattern(pattern);
    // The media scope starts with the cache's contents only; neither the videos folder nor the
    // config folder is admitted.
    media.allowPattern(cache + "/*");
    media.allowPattern(cache + "/**");
}

void HostScopes::grant(const std::string& path)
{
    // The non-throwing form: a path the system cannot look at (too long, say) is granted as a file.
    std::error_code error;
    // If the path cannot be examined, error is set and is_directory returns false, so the path is
    // granted as a file.
    const bool folder = std::filesystem::is_directory(platform::pathFromUtf8(path), error);
    for (auto* scope : {&files, &media}) {
        if (folder)
            scope->allowDirectory(path, false);
        else
            scope->allowFile(path);
    }
}

GrantKeeper::GrantKeeper(scopes::PathScope& files, const std::string& appDataFolder)
    : m_files(files)
    , m_folder(appDataFolder)
    , m_file(platform::utf8Of(platform::pathFromUtf8(appDataFolder) / ".persisted-scope"))
{
    // The record file is forbidden in the file scope before any grant is restored.
    m_files.forbidFile(m_file);
    std::error_code error;
    // The error-code form means an unreadable folder is treated as having no record. An unreadable
    // file decodes from "".
    if (std::filesystem::exists(platform::pathFromUtf8(m_file), error)) {
        scopes::restoreGrants(m_files, scopes::decodeGrantRecord(platform::readWholeFile(m_file).value_or("")));
        // The record is rewritten from what was actually restored.
        save();
    }
    // The callback is registered only after restoring, so restoring does not trigger a save for
    // each grant.
    m_files.onAllow([this] { save(); });
}

void GrantKeeper::save() const
{
    // A failed save is ignored: the grants of the running program are unaffected.
    try {
        // The folder may not exist yet on a first run. The record is written readable by its owner
        // only.
        std::filesystem::create_directories(platform::pathFromUtf8(m_folder));
        platform::writeFileAtomically(
            m_file, scopes::encodeGrantRecord(scopes::recordOf(m_files)), platform::NewFileAccess::OwnerOnly);
    } catch (const std::exception&) {
    }
}

} // namespace vantelo::host
