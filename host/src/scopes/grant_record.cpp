#include "scopes/grant_record.h"

#include <nlohmann/json.hpp>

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
    std::string path = singleExtendedPrefix(unescapeGlob(pattern));
    for (const auto& [suffix, form] :
        {std::pair{std::string_view("**"), Form::Tree}, {std::string_view("*"), Form::Entries}}) {
        if (path.ends_with(suffix)) {
            path.resize(path.size() - suffix.size());
            while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
                path.pop_back();
            return {path, form};
        }
    }
    return {path, Form::File};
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
    for (const auto& pattern : record.allowedPaths) {
        const auto [path, form] = plainPath(pattern);
        if (form == Form::File)
            scope.allowFile(path);
        else
            scope.allowDirectory(path, form == Form::Tree);
    }
    for (const auto& pattern : record.forbiddenPatterns) {
        const auto [path, form] = plainPath(pattern);
        if (form == Form::File)
            scope.forbidFile(path);
        else
            scope.forbidDirectory(path, form == Form::Tree);
    }
}

} // namespace vantelo::host::scopes
