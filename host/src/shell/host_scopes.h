#pragma once

#include <string>

#include "platform/app_paths.h"
#include "scopes/command_scope.h"
#include "scopes/path_scope.h"

namespace vantelo::host {

/** The scopes of this run: files, local media, commands. Only the first two grow while running. */
struct HostScopes {
    scopes::PathScope files;
    scopes::PathScope media;
    scopes::CommandScope commands;

    /** The configured patterns for these per-user folders. */
    HostScopes(const platform::AppPaths& paths, const std::string& transcriptionEndpoint);

    /** Grants a chosen or dropped path to both scopes: a folder with its direct entries. */
    void grant(const std::string& path);
};

/**
 * Keeps the file scope's grants in ".persisted-scope" in the application-data folder: restores
 * them at start-up, forbids the file itself, and rewrites it after every new grant.
 */
class GrantKeeper {
public:
    GrantKeeper(scopes::PathScope& files, const std::string& appDataFolder);

private:
    void save() const;

    scopes::PathScope& m_files;
    std::string m_folder;
    std::string m_file;
};

} // namespace vantelo::host
