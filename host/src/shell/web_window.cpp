/*
 * A top-level widget that hosts one web view. The page may only navigate within the content scheme
 * and talks to the host through a Bridge over QWebChannel. The constructor wires up page, channel,
 * bridge and view, applies the window options and loads the content URL, and present shows the
 * window later. An event filter follows the view's children so file drops reach it; dropped local
 * files go to the drop handler and then to the page as one file_drop event. The window deletes
 * itself on close and deletes its page first.
 */
#include "shell/web_window.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "shell/bridge.h"
#include "shell/content_scheme.h"
#include "shell/slot_guard.h"

namespace vantelo::host {
namespace {

// Qt's own client for QWebChannel, injected before any page script runs.
QWebEngineScript webChannelClient()
{
    // Reads Qt's bundled client from resources; it is injected at document creation in the main
    // world, so the page's own scripts find QWebChannel defined.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    file.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("qwebchannel"));
    script.setSourceCode(QString::fromUtf8(file.readAll()));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

/** Keeps every page on the compiled-in content: nothing navigates to files or other sites. */
class ContentOnlyPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        // Every navigation, including the first load, is refused unless its scheme is the content
        // scheme.
        return url.scheme() == QString::fromLatin1(kContentScheme);
    }
};

Qt::WindowFlags flagsFor(const services::WindowOptions& options)
{
    // CustomizeWindowHint lets each title-bar button follow only its option; maximize also needs
    // resizable.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    flags.setFlag(Qt::WindowMinimizeButtonHint, options.minimizable);
    flags.setFlag(Qt::WindowMaximizeButtonHint, options.maximizable && options.resizable);
    flags.setFlag(Qt::WindowCloseButtonHint, options.closable);
    flags.setFlag(Qt::FramelessWindowHint, !options.decorations);
    flags.setFlag(Qt::WindowStaysOnTopHint, options.alwaysOnTop);
    return flags;
}

} // namespace

WebWindow::WebWindow(const services::WindowOptions& options, std::unique_ptr<core::WindowController> controller,
    QWebEngineProfile* profile, DropHandler onDrop)
    : m_label(QString::fromStdString(options.label))
    , m_fullscreen(options.fullscreen)
    , m_focus(options.focus)
    , m_fileDrop(options.fileDropEnabled)
    , m_onDrop(std::move(onDrop))
    , m_controller(std::move(controller))
{
    // Closing deletes the window, which runs the destructor and emits closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The page is a child of the window, not of the view; the destructor deletes it explicitly.
    auto* page = new ContentOnlyPage(profile, this);
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // The pages are compiled in and talk to the host through the bridge: they read no local files
    // and open no windows of their own.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->scripts().insert(webChannelClient());
    // The bridge calls into the controller by reference, so the controller must stay alive as long
    // as the bridge.
    m_bridge = new Bridge(*m_controller, this);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("bridge"), m_bridge);
    page->setWebChannel(channel);
    // A page that asks to close closes the whole window.
    connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);

    m_view = new QWebEngineView(this);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // Drops reach the view's render widget, which is created later: watch for it.
    m_view->installEventFilter(this);
    layout->addWidget(m_view);

    applyOptions(options);
    m_view->setUrl(contentUrl(QString::fromStdString(options.url)));
}

WebWindow::~WebWindow()
{
    emit closing();
    // The page must go before the profile-owned pieces and the controller it calls.
    delete m_view->page();
}

void WebWindow::applyOptions(const services::WindowOptions& options)
{
    setWindowTitle(QString::fromStdString(options.title));
    // setWindowFlags hides a visible widget, so the options are applied here, before present shows
    // the window.
    setWindowFlags(flagsFor(options));
    const QSize size(static_cast<int>(options.width), static_cast<int>(options.height));
    // A window that is not resizable is fixed at this size, and flagsFor has already cleared its
    // maximize button.
    if (options.resizable)
        resize(size);
    else
        setFixedSize(size);
    if (options.center)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    applyPlatformWindowOptions(*this, options);
}

bool WebWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Every child added later gets the same filter, so the render widget created after loading is
    // covered too.
    if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    // With file drops off, drag events pass through to the web view untouched.
    if (m_fileDrop
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop))
        return takeDrop(event);
    return QWidget::eventFilter(watched, event);
}

bool WebWindow::takeDrop(QEvent* event)
{
    auto* drag = static_cast<QDropEvent*>(event);
    // Drags without URLs are left to the view; those with URLs are accepted at enter and move, so
    // the drop arrives here.
    if (!drag->mimeData()->hasUrls())
        return false;
    drag->acceptProposedAction();
    if (event->type() != QEvent::Drop)
        return true;
    // The web view never opens a dropped file: the host grants it and tells the page.
    guardedSlot("file drop", [&] {
        core::Json paths = core::Json::array();
        for (const QUrl& url : drag->mimeData()->urls()) {
            if (!url.isLocalFile())
                continue;
            if (m_onDrop)
                m_onDrop(url.toLocalFile());
            paths.push_back(url.toLocalFile().toStdString());
        }
        m_bridge->sendEvent("file_drop", core::Json{{"paths", paths}});
    });
    return true;
}

std::unique_ptr<core::WindowController> WebWindow::releaseController()
{
    // The controller is detached from this window before ownership leaves, and m_controller is
    // empty afterwards.
    if (m_controller)
        m_controller->attach(nullptr);
    return std::move(m_controller);
}

void WebWindow::present()
{
    if (m_fullscreen)
        showFullScreen();
    else
        show();
    // Raising and activating happen only when focus was asked for, and only after the window is
    // shown.
    if (m_focus) {
        raise();
        activateWindow();
    }
}

} // namespace vantelo::host
