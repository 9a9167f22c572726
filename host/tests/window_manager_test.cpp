/*
 * Exercises host::WindowManager against a real web-engine profile: creating windows by label,
 * showing a hidden one, closing them and hearing lastWindowClosed, and broadcasting to every
 * window's controller. Most tests share a fixture whose factory gives each window a plain
 * core::WindowController and whose third callback ignores the label it is given. Two tests build
 * their own manager to plant a controller that waits or one that throws. After each close, the
 * test flushes posted DeferredDelete events before checking what remains, so objects queued for
 * deletion are gone by then.
 */
#include "shell/window_manager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include "services/errors.h"
#include "shell/web_window.h"

using namespace vantelo;

namespace {

// The label doubles as the title, and visible defaults to true, so passing false is how a test
// gets a window that starts hidden.
services::WindowOptions optionsFor(const std::string& label, bool visible = true)
{
    services::WindowOptions options;
    options.label = label;
    options.title = label;
    options.visible = visible;
    return options;
}

class WindowManagerTest : public ::testing::Test {
protected:
    // Declared before windows, so the profile is constructed first and destroyed last; the manager
    // is given its address.
    QWebEngineProfile profile;
    host::WindowManager windows{&profile,
        [](const services::WindowOptions&) { return std::make_unique<core::WindowController>(); },
        [](const QString&) {}};

    // Flushing DeferredDelete right after close destroys anything queued with deleteLater, so
    // later checks and the fixture's teardown see the window really gone.
    void closeAndSettle(const QString& label)
    {
        windows.close(label);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(WindowManagerTest, LabelInUse_IsRefusedWithTheExactText)
{
    // The start-up options claim the label main, so asking for main again must throw HostError
    // with this exact text and leave the count at one.
    windows.create(services::mainWindowOptions());
    try {
        windows.create(optionsFor("main"));
        FAIL() << "expected a refusal";
    } catch (const services::HostError& error) {
        EXPECT_STREQ(error.what(), "a window with label `main` already exists");
    }
    EXPECT_EQ(windows.count(), 1u);
    closeAndSettle(QStringLiteral("main"));
}

TEST_F(WindowManagerTest, HiddenWindow_StaysHiddenUntilShown)
{
    host::WebWindow* window = windows.create(optionsFor("win_settings", false));
    // Lets the event loop run for 200 ms, so anything queued during creation has had its chance to
    // show the window before visibility is checked.
    QTest::qWait(200);
    EXPECT_FALSE(window->isVisible());
    windows.show(QStringLiteral("win_settings"));
    EXPECT_TRUE(window->isVisible());
    closeAndSettle(QStringLiteral("win_settings"));
}

TEST_F(WindowManagerTest, MainClosedFirst_EndsOnlyWithTheLastWindow)
{
    // Counts emissions of lastWindowClosed: closing main while win_export is open must emit
    // nothing, and closing the last window must emit exactly once.
    QSignalSpy ended(&windows, &host::WindowManager::lastWindowClosed);
    windows.create(services::mainWindowOptions());
    windows.create(optionsFor("win_export"));
    closeAndSettle(QStringLiteral("main"));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(windows.find(QStringLiteral("main")), nullptr);
    EXPECT_NE(windows.find(QStringLiteral("win_export")), nullptr);
    closeAndSettle(QStringLiteral("win_export"));
    EXPECT_EQ(ended.count(), 1);
}

TEST(WindowManager, ClosedWindow_KeepsItsControllerForActionsStillWaiting)
{
    // An action that waits (for a dialog or a process, say) and then touches its controller.
    struct SlowController : core::WindowController {
        explicit SlowController(bool& finished)
        {
            // The action captures this and the test's local finished, sleeps 200 ms, then
            // publishes only if channel() still returns one, because by then its window has been
            // closed.
            addAction("slow", [this, &finished](const core::Json&) -> QCoro::Task<core::Json> {
                co_await QCoro::sleepFor(std::chrono::milliseconds(200));
                if (channel())
                    channel()->publishState(core::Json{{"late", true}});
                finished = true;
                co_return core::Json();
            });
        }
    };
    bool finished = false;
    QWebEngineProfile profile;
    host::WindowManager windows{&profile,
        [&](const services::WindowOptions&) { return std::make_unique<SlowController>(finished); },
        [](const QString&) {}};
    host::WebWindow* window = windows.create(optionsFor("win_export"));
    // The dispatched task is held in pending for the rest of the test.
    auto pending = window->controller().dispatch("slow", core::Json::object());
    windows.close(QStringLiteral("win_export"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Waits 400 ms, longer than the action's 200 ms sleep, so the action has resumed; finished
    // being true shows its controller was still there after the window was closed and deleted.
    QTest::qWait(400);
    EXPECT_TRUE(finished);
}

TEST_F(WindowManagerTest, MainWindowOptions_GiveTheStartUpWindow)
{
    host::WebWindow* window = windows.create(services::mainWindowOptions());
    // The start-up options give the title Vantelo, a size of 1200 by 1000 and a page on the
    // vantelo scheme.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantelo"));
    EXPECT_EQ(window->size(), QSize(1200, 1000));
    EXPECT_EQ(window->view()->url().toString(), QStringLiteral("vantelo://localhost/index.html"));
    closeAndSettle(QStringLiteral("main"));
}

TEST_F(WindowManagerTest, Pages_CannotReadFilesOrOpenWindows)
{
    host::WebWindow* window = windows.create(optionsFor("main"));
    const QWebEngineSettings* settings = window->view()->page()->settings();
    // Each page must be refused file URLs, opening windows from script, and reaching remote URLs
    // from local content.
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
}

namespace {

/** Throws on every broadcast, as a controller fed a malformed payload might; or counts them. */
class BroadcastController : public core::WindowController {
public:
    BroadcastController(bool throws, int& heard)
        : m_throws(throws)
        , m_heard(heard)
    {
    }
    // Throws before counting, so a throwing controller never adds to heard.
    void onBroadcast(const std::string&, const core::Json&) override
    {
        if (m_throws)
            throw std::runtime_error("malformed payload");
        ++m_heard;
    }

private:
    bool m_throws;
    // Refers to the test's own counter, which must outlive the controller.
    int& m_heard;
};

} // namespace

TEST(WindowManagerBroadcast, AWindowThatFails_KeepsTheEventFromNoOtherAndEndsNothing)
{
    QWebEngineProfile profile;
    int heard = 0;
    host::WindowManager windows{&profile,
        [&](const services::WindowOptions& options) {
            // Only the window labelled a_failing gets a throwing controller; every other label
            // gets one that counts into heard.
            return std::make_unique<BroadcastController>(options.label == "a_failing", heard);
        },
        [](const QString&) {}};
    windows.create(optionsFor("a_failing", false));
    windows.create(optionsFor("b_counting", false));
    // broadcast must not throw, and heard being 1 shows b_counting still received the event after
    // a_failing threw.
    EXPECT_NO_THROW(windows.broadcast("update_clips", core::Json::object()));
    EXPECT_EQ(heard, 1);
    windows.close(QStringLiteral("a_failing"));
    windows.close(QStringLiteral("b_counting"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
