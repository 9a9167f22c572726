// The C++ side of the bridge with 100,000 lines in the main window's state (a benchmark, not a
// test): `connect` (the state as the JSON text the page receives, as the bridge writes it) and the
// patch of a row click.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "core/main_window_controller.h"
#include "bench/generated_srt.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/run_task.h"

using namespace vantelo;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/** What the host's bridge does with a patch: numbers it and writes it as text for the page. */
class MeasuringChannel : public core::ViewChannel {
public:
    void publishState(const core::Json& patch) override
    {
        const auto start = Clock::now();
        text = core::Json{{"seq", ++seq}, {"patch", patch}}.dump();
        writeMs += millisecondsSince(start);
    }
    void sendEvent(const std::string&, const core::Json&) override { }

    std::string text;
    double writeMs = 0;
    long long seq = 0;
};

template <typename Work>
double median(Work&& work)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run)
        times.push_back(work());
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kLines = 100000;
    testing::FakeHostServices host;
    host.files["/media/talk.mp4"] = "video";
    host.files["/media/talk.srt"] = bench::generatedSrt(kLines);
    core::MainWindowController controller(host);
    MeasuringChannel channel;
    controller.attach(&channel);
    testing::runTask(controller.dispatch("openFile", {{"path", "/media/talk.mp4"}}));
    testing::runTask(controller.dispatch("openFile", {{"path", "/media/talk.srt"}}));

    std::size_t connectBytes = 0;
    double toQString = 0;
    const double connect = median([&] {
        const auto start = Clock::now();
        // The bridge's answer to `connect`: the state and the patch number, as text.
        const std::string text = "{\"reply\":1,\"ok\":true,\"result\":{\"state\":" + controller.stateText()
            + ",\"seq\":" + std::to_string(channel.seq) + "}}";
        connectBytes = text.size();
        // The text crosses to the page as a QString.
        const auto converting = Clock::now();
        const QString message = QString::fromStdString(text);
        toQString = millisecondsSince(converting);
        return message.isEmpty() ? 0 : millisecondsSince(start);
    });
    int row = 0;
    const double click = median([&] {
        channel.writeMs = 0;
        const auto start = Clock::now();
        testing::runTask(controller.dispatch("onClickRowOutline", {{"index", ++row * 7}, {"shift", false}}));
        return millisecondsSince(start);
    });
    std::printf("%d lines: connect %.1f ms (%.1f MB of JSON, of which %.1f ms to a QString); row click %.3f ms, of "
                "which writing its patch %.3f ms (%zu bytes)\n",
        kLines, connect, static_cast<double>(connectBytes) / 1e6, toQString, click, channel.writeMs,
        channel.text.size());
    return 0;
}
