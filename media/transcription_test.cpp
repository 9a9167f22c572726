/*
 * Tests the transcription code against FakeHostServices, which records each tool run and file
 * write and answers runs through its onRun hook. The request tests check the curl arguments and
 * standard input the host receives, the cleaned transcript, the stored .srt file and the message
 * each kind of failure carries. Other tests cover the language table, reuse of cached audio and
 * the reply and form-value helpers.
 */
#include "media/transcription.h"

#include <gtest/gtest.h>

#include "media/media_tool.h"
#include "media/transcription_reply.h"
#include "services/errors.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/error_text.h"
#include "tests/support/run_task.h"

using namespace vantelo;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;

namespace {

const std::string kEndpoint = "http://127.0.0.1:9/v1/audio/transcriptions";

// Drives the task to its end with runTask and answers the text of the error it throws, so failures
// compare as plain strings.
std::string failure(QCoro::Task<std::string> task)
{
    return vantelo::testing::errorTextOf([&] { runTask(std::move(task)); });
}

} // namespace

TEST(TranscriptionLanguages, ListHas57EntriesWithMaoriAfterMarathi)
{
    const auto& languages = media::transcriptionLanguages();
    ASSERT_EQ(languages.size(), 57u);
    EXPECT_STREQ(languages.front().language, "Afrikaans");
    EXPECT_STREQ(languages[13].code, "en");
    EXPECT_STREQ(languages[34].language, "Marathi");
    EXPECT_STREQ(languages[35].language, "Maori");
    EXPECT_STREQ(languages.back().code, "cy");
}

TEST(RequestTranscription, Request_SendsTheFormWithTheKeyOnStandardInput)
{
    FakeHostServices host;
    // Output arrives as lines: "Hi", "", "", "2" join to "Hi\n\n\n2", which collapsedLineFeeds
    // turns into "Hi\n2", as the expected text shows.
    host.onRun = [](const FakeHostServices::Run&) {
        return services::RunResult{0, std::nullopt,
            {"1", "00:00:01,000 --> 00:00:02,000", "Hi", "", "", "2", "00:00:03,000 --> 00:00:04,000", "There"}, {}};
    };
    const std::string text
        = runTask(media::requestTranscription(host, "/c/k.mp3", "/v/talk.final.mp4", "sk-secret", "de", kEndpoint));
    EXPECT_EQ(text, "1\n00:00:01,000 --> 00:00:02,000\nHi\n2\n00:00:03,000 --> 00:00:04,000\nThere");
    ASSERT_EQ(host.runs.size(), 1u);
    const auto& run = host.runs[0];
    EXPECT_EQ(run.name, "curl_transcription");
    EXPECT_FALSE(run.localTool);
    EXPECT_EQ(run.args,
        (std::vector<std::string>{"-q", kEndpoint, "-H", "@-", "-H", "Content-Type: multipart/form-data", "-F",
            "file=@\"/c/k.mp3\"", "-F", "model=\"whisper-1\"", "-F", "response_format=\"srt\"", "-F", "language=\"de\"",
            "-F",
            "prompt=\"Ensure sentences have clear punctuation. Avoid repetitive "
            "phrases and always maintain proper context throughout.\""}));
    // The Authorization header goes on standard input, where curl reads it through "-H @-", so no
    // argument holds the key.
    EXPECT_EQ(run.input, "Authorization: Bearer sk-secret\n");
    for (const auto& arg : run.args)
        EXPECT_EQ(arg.find("sk-secret"), std::string::npos) << "the key never appears on a command line";
    // Only the last extension is swapped: talk.final.mp4 is stored as talk.final.srt in the
    // Vantelo folder under the videos folder.
    EXPECT_EQ(host.files.at(host.videos + "Vantelo/talk.final.srt"), text);
}

TEST(RequestTranscription, Failures_CarryTheirMessages)
{
    FakeHostServices host;
    EXPECT_EQ(failure(media::requestTranscription(host, "/c/k.mp3", "/v/a.mp4", std::nullopt, "en", kEndpoint)),
        "Unable to proceed. API key not found!");
    EXPECT_EQ(failure(media::requestTranscription(host, "/c/k.mp3", "/v/a.mp4", "", "en", kEndpoint)),
        "Unable to proceed. API key not found!");
    EXPECT_TRUE(host.runs.empty()) << "nothing is sent without a key";

    host.onRun = [](const FakeHostServices::Run&) {
        return services::RunResult{6, std::nullopt, {}, {"curl: (6) Could not resolve host"}};
    };
    EXPECT_EQ(failure(media::requestTranscription(host, "/c/k.mp3", "/v/a.mp4", "k", "en", kEndpoint)),
        "curl: (6) Could not resolve host");

    // A rejected key answers with a JSON error and exit code 0: its message is the failure.
    host.onRun = [](const FakeHostServices::Run&) {
        return services::RunResult{0, std::nullopt,
            {"{", "  \"error\": {", "    \"message\": \"Incorrect API key provided\"", "  }", "}"}, {}};
    };
    EXPECT_EQ(failure(media::requestTranscription(host, "/c/k.mp3", "/v/a.mp4", "k", "en", kEndpoint)),
        "Incorrect API key provided");
    EXPECT_FALSE(host.files.contains(host.videos + "Vantelo/a.srt")) << "an error reply is no transcript";
}

TEST(PrepareTranscriptionAudio, CachedAudio_IsReusedWithoutTheTool)
{
    FakeHostServices host;
    // With no cached file, the call runs the tool once and answers the video's cache path with the
    // mp3 extension.
    const std::string path = runTask(media::prepareTranscriptionAudio(host, "/v/a.mp4"));
    EXPECT_EQ(path, media::cacheFilePath(host, "/v/a.mp4", "mp3"));
    EXPECT_EQ(host.runs.size(), 1u);
    // A file at that path makes the next call skip the tool, so the run count stays at 1.
    host.files[path] = "mp3";
    runTask(media::prepareTranscriptionAudio(host, "/v/a.mp4"));
    EXPECT_EQ(host.runs.size(), 1u);
}

TEST(CollapsedLineFeeds, Runs_BecomeOneLineFeed)
{
    EXPECT_EQ(media::collapsedLineFeeds("a\n\n\nb\nc\n\n"), "a\nb\nc\n");
    // A reply that is not JSON has no error message, so serviceMessage answers the reply's start,
    // here all of it.
    EXPECT_EQ(media::serviceMessage("<html>bad gateway</html>"), "<html>bad gateway</html>");
}

TEST(Transcription, FormValues_AreQuotedSoThatNoCharacterSplitsThem)
{
    // Double quotes keep commas and semicolons inside one field; a quote or backslash inside gets
    // a backslash before it.
    EXPECT_EQ(media::quotedFormValue("/c/a, b;type=x.mp3"), "\"/c/a, b;type=x.mp3\"");
    EXPECT_EQ(media::quotedFormValue(R"(/c/say "hi" \ me.mp3)"), R"("/c/say \"hi\" \\ me.mp3")");
}
