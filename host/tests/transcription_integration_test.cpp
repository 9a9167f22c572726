// The transcription client for real: curl started through the command table against a loopback server.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include "media/transcription.h"
#include "services/errors.h"
#include "shell/host_scopes.h"
#include "shell/qt_host_services.h"
#include "shell/window_manager.h"
#include "tests/support/run_task.h"

using namespace vantelo;
using vantelo::testing::runTask;
namespace fs = std::filesystem;

namespace {

// A recognisable key, so the test can search both the received request and every process's command
// line for it.
constexpr const char* kKey = "sk-loopback-secret-123";

/** Every running curl's command line, as the system shows it to other processes. */
std::string curlCommandLines()
{
    std::string all;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (text.str().find("curl") != std::string::npos)
            all += text.str() + "\n";
    }
    return all;
}

/** Answers one request per connection as the test says; records what it received. */
class LoopbackService : public QObject {
public:
    // Srt answers 200 with a subtitle body, Unauthorized answers 401 with a JSON error, and Drop
    // aborts the connection without answering.
    enum class Reply { Srt, Unauthorized, Drop };
    Reply reply = Reply::Srt;
    // Every byte received, from all connections, appended in arrival order.
    QByteArray request;
    std::string commandLinesDuringRequest;

    LoopbackService()
    {
        // Listens on a free local port chosen by the system; endpoint() reads that port back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receive(socket); });
        });
    }

    std::string endpoint() const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/v1/audio/transcriptions";
    }

private:
    // Acts only once the headers and the whole body announced by Content-Length have arrived. For
    // example, if the headers end at offset 200 and Content-Length is 500, it answers when
    // request.size() reaches 200 + 4 + 500 = 704.
    void receive(QTcpSocket* socket)
    {
        request += socket->readAll();
        const int headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // The header is looked up in a lowercased copy. The 16 is the length of "content-length:
        // ", skipped to reach the number.
        const int lengthAt = request.toLower().indexOf("content-length: ");
        const int length = request.mid(lengthAt + 16, request.indexOf("\r\n", lengthAt) - lengthAt - 16).toInt();
        if (request.size() < headerEnd + 4 + length)
            return;
        // Taken while curl is still waiting for the answer, so the check sees the live process's
        // arguments.
        commandLinesDuringRequest = curlCommandLines();
        if (reply == Reply::Drop) {
            socket->abort();
            return;
        }
        const QByteArray body = reply == Reply::Srt
            ? QByteArray("1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:02,000 --> 00:00:03,000\nWorld\n")
            : QByteArray(R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error"}})");
        const QByteArray status = reply == Reply::Srt ? "200 OK" : "401 Unauthorized";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body);
        // The reply says Connection: close and the socket closes after writing, so curl reads this
        // one answer to its end.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

class TranscriptionIntegrationTest : public ::testing::Test {
protected:
    LoopbackService service;
    platform::AppPaths paths = platform::AppPaths::forCurrentUser();
    QWebEngineProfile profile;
    // service is declared first, so its port is already known when scopes is built from
    // service.endpoint().
    host::HostScopes scopes{paths, service.endpoint()};
    host::WindowManager windows{&profile,
        [](const services::WindowOptions&) { return std::make_unique<core::WindowController>(); },
        [](const QString&) {}};
    host::QtHostServices services{windows, scopes, paths};
    std::string audio = paths.cache.toStdString() + "audio.mp3";

    TranscriptionIntegrationTest()
    {
        fs::create_directories(paths.cache.toStdString());
        fs::create_directories(paths.videos.toStdString() + "Vantelo");
        std::ofstream(audio) << "ID3 not really an mp3";
    }

    std::string request(const std::string& language = "de")
    {
        // The video path /v/talk.final.mp4 decides the name of the saved copy, talk.final.srt in
        // Videos/Vantelo, which the first test reads back.
        return runTask(media::requestTranscription(
            services, audio, "/v/talk.final.mp4", std::string(kKey), language, service.endpoint()));
    }
};

} // namespace

TEST_F(TranscriptionIntegrationTest, Request_SendsTheFormAndTheBearerKeyWithoutPuttingItOnACommandLine)
{
    const std::string text = request();
    // The returned text drops the blank line between the two cues and the trailing newline that
    // the server sent.
    EXPECT_EQ(text, "1\n00:00:01,000 --> 00:00:02,000\nHello\n2\n00:00:02,000 --> 00:00:03,000\nWorld");
    const std::string received = service.request.toStdString();
    EXPECT_NE(received.find("POST /v1/audio/transcriptions"), std::string::npos);
    EXPECT_NE(received.find(std::string("Authorization: Bearer ") + kKey), std::string::npos);
    for (const char* field : {"name=\"file\"; filename=\"audio.mp3\"", "ID3 not really an mp3", "name=\"model\"",
             "whisper-1", "name=\"response_format\"", "name=\"language\"", "Ensure sentences have clear punctuation."})
        EXPECT_NE(received.find(field), std::string::npos) << field;
    EXPECT_NE(service.commandLinesDuringRequest.find("curl"), std::string::npos)
        << "curl was running during the request";
    // The key reached the server in the Authorization header, yet appears on no curl command line.
    EXPECT_EQ(service.commandLinesDuringRequest.find(kKey), std::string::npos) << "the key is on a command line";
    std::ifstream copy(paths.videos.toStdString() + "Vantelo/talk.final.srt");
    std::ostringstream saved;
    saved << copy.rdbuf();
    EXPECT_EQ(saved.str(), text);
}

TEST_F(TranscriptionIntegrationTest, UsersCurlConfigAndCommasInThePath_ChangeNothing)
{
    // A ~/.curlrc that would send everything through a dead proxy; "-q" keeps curl from reading it.
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    std::ofstream(std::string(home) + "/.curlrc") << "proxy = \"http://127.0.0.1:9\"\n";
    // The name holds a comma, a semicolon and "type=", which curl's form syntax treats specially.
    // The check below expects the name to arrive unchanged.
    audio = paths.cache.toStdString() + "talk, part;type=text 1.mp3";
    std::ofstream(audio) << "ID3 not really an mp3";
    const std::string text = request();
    // Removed straight after the request, before the expectations run.
    fs::remove(std::string(home) + "/.curlrc");
    EXPECT_NE(text.find("Hello"), std::string::npos);
    EXPECT_NE(service.request.toStdString().find("filename=\"talk, part;type=text 1.mp3\""), std::string::npos);
}

TEST_F(TranscriptionIntegrationTest, RejectedKeyAndDroppedConnection_AreFailures)
{
    service.reply = LoopbackService::Reply::Unauthorized;
    try {
        request();
        FAIL() << "a rejected key gave subtitles";
    } catch (const services::AppError& error) {
        // The message is taken from error.message in the JSON body of the 401 answer.
        EXPECT_STREQ(error.what(), "Incorrect API key provided");
    }
    service.reply = LoopbackService::Reply::Drop;
    try {
        request();
        FAIL() << "a dropped connection gave subtitles";
    } catch (const services::AppError& error) {
        // curl's progress meter comes first; its own error line ends the text.
        const std::string message = error.what();
        EXPECT_NE(message.find("\ncurl: ("), std::string::npos) << message;
    }
}
