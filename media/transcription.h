#pragma once

#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "services/host_services.h"

namespace vantelo::media {

/** Where the product sends audio for transcription; tests use a loopback address instead. */
inline constexpr const char* kTranscriptionEndpoint = "https://api.openai.com/v1/audio/transcriptions";

struct TranscriptionLanguage {
    const char* language;
    const char* code;
};

/** The 57 languages offered for transcription, in the order shown. */
const std::vector<TranscriptionLanguage>& transcriptionLanguages();

/** The cached MP3 of the whole soundtrack, extracted when it is missing; answers its path. */
QCoro::Task<std::string> prepareTranscriptionAudio(services::HostServices& host, std::string videoPath);

/**
 * Sends the audio to the transcription service through the "curl_transcription" command, with the
 * key on curl's standard input, saves a copy as the video's base name + ".srt" in the Vantelo
 * folder under Videos, and answers the SRT text. A reply without any subtitle entry is an error
 * carrying the service's message.
 */
QCoro::Task<std::string> requestTranscription(services::HostServices& host, std::string audioPath,
    std::string videoPath, std::optional<std::string> apiKey, std::string language, std::string endpoint);

/** A form value in curl's quoted form, so that "," and ";" in it cannot split the field. */
std::string quotedFormValue(const std::string& text);

} // namespace vantelo::media
