#pragma once

#include <string>
#include <vector>

namespace vantelo::media {

/** A program of the command table and its arguments: a run planned as plain data. */
struct ToolCall {
    std::string tool;
    std::vector<std::string> args;

    bool operator==(const ToolCall&) const = default;
};

/**
 * The command-table keys media runs under. The host's table names each entry (ffmpeg_cut, …) and
 * answers to these older spellings as aliases: they are the keys callers and stored checks know.
 */
namespace tool_key {
inline const std::string kReencodeCut = "../bin/ffmpeg";
inline const std::string kSmartCut = "../bin/vantelo-cut";
inline const std::string kJoin = "../bin//vantelo-cut";
inline const std::string kExtractAudio = "../bin//ffmpeg";
inline const std::string kPreviewAudio = ".././bin/ffmpeg";
inline const std::string kPreviewVideo = "../bin/./ffmpeg";
inline const std::string kVideoProxy = "ffmpeg_video_proxy";
inline const std::string kThumbnail = "ffmpeg_thumbnail";
} // namespace tool_key

} // namespace vantelo::media
