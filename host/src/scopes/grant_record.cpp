#include "scopes/grant_record.h"

#include <nlohmann/json.hpp>

#include "platform/utf8_path.h"
#include "scopes/path_pattern.h"

namespace vantelo::host::scopes {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kExtendedPrefix = "\\\\?\\";

std::vector<std::string> textList(const Json& value)
{
    std::vector<std::string> list;
    if (value.is_array())
        for (const auto& item : value)
            if (item.is_string())
                list.push_back(item.get<std::string>());
    return list;
}

enum class Form { File, Entries, Tree };

std::pair<std::string, Form> plainPath(const std::string& pattern)
{
    // The form shows in the pattern itself: a file named "x*" is stored as "x[*]" and stays a file.
    for (const auto& [suffix, form] :
        {std::pair{std::string_view("**"), Form::Tree}, {std::string_view("*"), Form::Entries}}) {
        if (pattern.ends_with(suffix)) {
            std::string path = singleExtendedPrefix(unescapeGlob(pattern.substr(0, pattern.size() - suffix.size())));
            while (path.size() > 1 && isSeparator(path.back()))
                path.pop_back();
            return {path, form};
        }
    }
    return {singleExtendedPrefix(unescapeGlob(pattern)), Form::File};
}

/** Each pattern again, in its form: a single file, a folder with its entries, or a folder with its tree. */
void grantAgain(PathScope& scope, const std::vector<std::string>& patterns, void (PathScope::*file)(const std::string&),
    void (PathScope::*folder)(const std::string&, bool))
{
    for (const auto& pattern : patterns) {
        const auto [path, form] = plainPath(pattern);
        // The record only ever holds absolute paths; anything else is damage, not a grant.
        if (!platform::pathFromUtf8(path).is_absolute())
            continue;
        if (form == Form::File)
            (scope.*file)(path);
        else
            (scope.*folder)(path, form == Form::Tree);
    }
}

} // namespace

std::string singleExtendedPrefix(std::string path)
{
    while (path.starts_with(std::string(kExtendedPrefix) + std::string(kExtendedPrefix)))
        path.erase(0, kExtendedPrefix.size());
    return path;
}

std::string encodeGrantRecord(const GrantRecord& record)
{
    return Json{{"allowed_paths", record.allowedPaths}, {"forbidden_patterns", record.forbiddenPatterns}}.dump(
        -1, ' ', false, Json::error_handler_t::replace);
}

GrantRecord decodeGrantRecord(std::string_view bytes)
{
    const Json value = Json::parse(bytes, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return {};
    return {textList(value.value("allowed_paths", Json())), textList(value.value("forbidden_patterns", Json()))};
}

GrantRecord recordOf(const PathScope& scope)
{
    return {scope.allowedPatterns(), scope.forbiddenPatterns()};
}

void restoreGrants(PathScope& scope, const GrantRecord& record)
{
    grantAgain(scope, record.allowedPaths, &PathScope::allowFile, &PathScope::allowDirectory);
    grantAgain(scope, record.forbiddenPatterns, &PathScope::forbidFile, &PathScope::forbidDirectory);
}

} // namespace vantelo::host::scopes
