/*
 * Builds the export reports of a clip list as plain text, indented JSON and CSV. Each builder asks
 * clipFileNames once for the whole list, so the title shown for a clip is the file name that list
 * gives it. Clock and duration text come from reportFields. generatedNow makes a time stamp in the
 * user's locale or in a US numeric form.
 */
#include "formats/reports.h"

#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "formats/json_text.h"
#include "formats/naming.h"
#include "formats/unicode_text.h"

namespace vantelo::formats {
namespace {

// For example, "=1+1" becomes "'=1+1", and say "hi", ok becomes "say ""hi"", ok" wrapped in
// quotes. A value without comma, quote, CR or LF stays unquoted.
std::string csvValue(std::string value)
{
    // A spreadsheet runs a cell that starts like a formula; a quote before it keeps it text.
    if (!value.empty() && std::string_view("=+-@\t\r").find(value[0]) != std::string_view::npos)
        value.insert(0, 1, '\'');
    std::string quoted;
    for (char c : value) {
        quoted.push_back(c);
        if (c == '"')
            quoted.push_back('"');
    }
    if (quoted.find_first_of(",\"\r\n") != std::string::npos)
        return "\"" + quoted + "\"";
    return quoted;
}

std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

ReportFields reportFields(const Clip& clip, std::string fileName)
{
    return {std::move(fileName), formatClock(clip.start), formatClock(clip.end), durationText(clip.duration),
        clip.start, clip.end, clip.duration};
}

std::string buildTextReport(const std::vector<Clip>& clips, std::string_view videoFile, std::string_view videoExtension,
    std::string_view videoPath, std::string_view generated)
{
    std::string text = "Vantelo Export Utility\n";
    text += "Generated: " + std::string(generated) + "\n";
    text += "Video: " + std::string(videoPath) + "\n";
    text += std::string(44, '-') + "\n\n";
    const std::vector<std::string> names = clipFileNames(videoFile, videoExtension, clips);
    // `names` has one entry per clip in the same order, so names[n] belongs to clips[n].
    for (std::size_t n = 0; n < clips.size(); ++n) {
        const ReportFields fields = reportFields(clips[n], names[n]);
        text += "#" + std::to_string(n + 1) + "\n";
        text += "Title: " + fields.title + "\n";
        text += "Content: " + clips[n].text + "\n";
        text += "Start: " + fields.start + "\n";
        text += "End: " + fields.end + "\n";
        text += "Duration: " + fields.duration + "\n\n";
    }
    return jsTrim(text);
}

std::string buildJsonReport(const std::vector<Clip>& clips, std::string_view videoFile, std::string_view videoExtension)
{
    Json report = Json::array();
    const std::vector<std::string> names = clipFileNames(videoFile, videoExtension, clips);
    for (std::size_t n = 0; n < clips.size(); ++n) {
        const Clip& clip = clips[n];
        const ReportFields fields = reportFields(clip, names[n]);
        // Each entry keeps the formatted texts and, under "raw", the numbers they came from.
        report.push_back(Json{{"title", fields.title}, {"content", clip.text}, {"start", fields.start},
            {"end", fields.end}, {"duration", fields.duration},
            {"raw", {{"start", fields.rawStart}, {"end", fields.rawEnd}, {"duration", fields.rawDuration}}}});
    }
    return jsonTextIndented(report, 2);
}

std::string buildCsvReport(const std::vector<Clip>& clips, std::string_view videoFile, std::string_view videoExtension)
{
    // No line break follows the header or the last row; each row brings its own leading "\n", so
    // an empty clip list gives the header alone.
    std::string csv = "TITLE,CONTENT,START,END,DURATION,RAW_START,RAW_END,RAW_DURATION";
    const std::vector<std::string> names = clipFileNames(videoFile, videoExtension, clips);
    for (std::size_t n = 0; n < clips.size(); ++n) {
        const Clip& clip = clips[n];
        const ReportFields fields = reportFields(clip, names[n]);
        const std::vector<std::string> values{fields.title, clip.text, fields.start, fields.end, fields.duration,
            numberText(fields.rawStart), numberText(fields.rawEnd), numberText(fields.rawDuration)};
        csv += "\n";
        for (std::size_t i = 0; i < values.size(); ++i)
            csv += (i ? "," : "") + csvValue(values[i]);
    }
    return csv;
}

std::string usNumericDateTime(const std::tm& local)
{
    // Hours 0 and 12 both show as 12, so 0:05 is "12:05 AM" and 13:05 is "1:05 PM". Month and day
    // are not padded, but minutes and seconds are. tm_mon counts from 0 and tm_year from 1900.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/"
        + std::to_string(local.tm_year + 1900) + " " + std::to_string(hour12) + ":" + twoDigits(local.tm_min) + ":"
        + twoDigits(local.tm_sec) + (local.tm_hour < 12 ? " AM" : " PM");
}

std::string generatedNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // localtime_s and localtime_r take their arguments in opposite order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    std::string name;
    // The first set, non-empty variable among LC_ALL, LC_TIME and LANG decides, in that order of
    // precedence.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    // Unset, C, POSIX and US English names take the US form without building a std::locale.
    if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("en_US"))
        return usNumericDateTime(local);
    try {
        std::ostringstream text;
        // std::locale throws std::runtime_error for a name the system does not know, which falls
        // back to the US form. "%x %X" are that locale's date and time.
        text.imbue(std::locale(name));
        text << std::put_time(&local, "%x %X");
        return text.str();
    } catch (const std::runtime_error&) {
        return usNumericDateTime(local);
    }
}

} // namespace vantelo::formats
