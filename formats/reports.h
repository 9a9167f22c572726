#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "formats/clip.h"

namespace vantelo::formats {

enum class ReportKind { TEXT, JSON, CSV };

/** What a report lists for one clip: names and time texts, plus the stored numbers. */
struct ReportFields {
    std::string title;
    std::string start;
    std::string end;
    std::string duration;
    double rawStart = 0;
    double rawEnd = 0;
    double rawDuration = 0;
};

/** A clip's fields, under the file name its export writes (see clipFileNames). */
ReportFields reportFields(const Clip& clip, std::string fileName);

// Each report names the clips by the files one export of them writes, in the given order.

/**
 * The plain-text report; `generated` is the local date and time as the user's locale writes them
 * (see usNumericDateTime). The text ends with the last "Duration: " line.
 */
std::string buildTextReport(const std::vector<Clip>& clips, std::string_view videoFile, std::string_view videoExtension,
    std::string_view videoPath, std::string_view generated);

/** A JSON array laid out with two-space indentation. */
std::string buildJsonReport(
    const std::vector<Clip>& clips, std::string_view videoFile, std::string_view videoExtension);

/** A header line and one line per clip, LF-separated, quoted only where needed. */
std::string buildCsvReport(const std::vector<Clip>& clips, std::string_view videoFile, std::string_view videoExtension);

/** Date and time in the numeric form of an English (United States) locale: "12/15/2026 4:06:37 AM". */
std::string usNumericDateTime(const std::tm& local);

/** Now, in the user's locale's numeric date and time; English (United States) where none is set. */
std::string generatedNow();

} // namespace vantelo::formats
