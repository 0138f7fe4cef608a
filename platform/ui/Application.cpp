/*
 * Runs the application side of the platform on Qt: start and end, the event loop, yields,
 * quitting, exception reports, menu commands and modifier keys. RuntimeStart provides the
 * QApplication, _RuntimeRegisterAppObject stores the object that receives events in g_app, and
 * _RuntimeRun queues its Open event and enters Qt's loop. The application's events go through
 * Dispatch, which turns an escaped exception into a report and an end of the loop with status 1.
 * Quit closes the windows in turn and then sets g_quitConfirmed, after which updateMenuHost leaves
 * the separate menu window alone. Where a test seam is set, it takes the place of Qt or the
 * desktop.
 */
#include "platform/ui/Application.h"

#include "platform/files/FolderItem.h"
#include "platform/ui/KeyRouting.h"
#include "platform/ui/Window.h"
#include "platform/qt/QtBridge.h"
#include "platform/qt/Seams.h"
#include "platform/qt/Widgets.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace platform {

namespace {

// Code that raises an event copies this reference first, because the handler may register another
// object or none.
ApplicationRef g_app;
// Filled only when RuntimeStart finds no application object; one that exists already stays with
// its owner.
std::unique_ptr<QApplication> g_qapp;
// True while Quit is asking and closing windows, so that a handler calling Quit again starts no
// second round.
bool g_quitting = false;
bool g_quitConfirmed = false;
// Guards against a second connection at a later registration, which would raise each activation
// event twice.
bool g_stateConnected = false;
QPointer<QWidget> g_menuHost;

void connectApplicationState()
{
    if (g_stateConnected || !qApp)
        return;
    g_stateConnected = true;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
        // Focus moving between two of our windows can pass through "inactive" for a moment:
        // confirm the state once pending events have been served.
        QTimer::singleShot(0, qApp, [state] {
            // If the state goes inactive and back to active before the queue is served, the
            // inactive check finds "active" and is dropped, and only the active check raises an
            // event.
            if (!g_app || QGuiApplication::applicationState() != state)
                return;
            auto keep = g_app;
            if (state == Qt::ApplicationInactive)
                Dispatch([&] { keep->Event_Deactivate(); });
            else if (state == Qt::ApplicationActive)
                Dispatch([&] { keep->Event_Activate(); });
        });
    });
}

// Carries the application's menu bar while no visible window shows it. Keys typed here are offered
// to the menu shortcuts before Qt's own handling.
class MenuHostWidget final : public QWidget {
public:
    // A tool window: the desktop keeps it with the application's windows, and above the modal
    // window it is made a child of (only such windows carry a parent for the desktop).
    MenuHostWidget() : QWidget(nullptr, Qt::Tool) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!routeMenuShortcut(event))
            QWidget::keyPressEvent(event);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Application

Application::~Application() = default;

void Application::MenuBar(const MenuBarRef &bar)
{
    m_menuBar = bar;
    // The host was built from the previous bar, so updateMenuHost has to build a new one. Deletion
    // is deferred because the change may come from a menu item of this very host; the pointer is
    // cleared at once so that the outgoing host is not reused meanwhile.
    if (g_menuHost) {
        g_menuHost->deleteLater();
        g_menuHost = nullptr;
    }
}

void Application::_AddMenuHandler(const String &itemName, std::function<bool()> handler)
{
    m_menuHandlers.emplace_back(itemName, std::move(handler));
}

std::function<bool()> Application::MenuHandler(const String &itemName) const
{
    // With duplicate names the first one registered wins. The handler is returned as a copy, so it
    // stays valid if it registers further handlers while it runs.
    for (const auto &[name, handler] : m_menuHandlers) {
        if (name == itemName)
            return handler;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Runtime

void RuntimeStart(int &argc, char **argv)
{
    // QApplication keeps references to argc and argv, so both must outlive it.
    if (!qApp)
        g_qapp = std::make_unique<QApplication>(argc, argv);
    // Closing the last window must not end the loop; endEventLoop does that, with a status.
    QApplication::setQuitOnLastWindowClosed(false);
}

void _RunFrameworkInitialization(const std::function<void()> &routine)
{
    QApplication::setQuitOnLastWindowClosed(false);
    // Without this, a start after an earlier quit would still count as quit and updateMenuHost
    // would show no bar.
    g_quitConfirmed = false;
    routine();
}

void _RuntimeRegisterAppObject(const ApplicationRef &app)
{
    // Registering no application takes the menu window away too, at once, since no loop may be
    // left to serve a deferred deletion.
    if (!app && g_menuHost)
        delete g_menuHost.data();
    if (!app)
        g_quitConfirmed = false;
    g_app = app;
    connectApplicationState();
}

ApplicationRef CurrentApp()
{
    return g_app;
}

void RaiseApplicationOpen()
{
    if (!g_app)
        return;
    auto keep = g_app;
    Dispatch([&] { keep->Event_Open(); });
    // Done after Open, whose handler may have set the menu bar or opened a window that shows it.
    updateMenuHost();
}

int _RuntimeRun()
{
    // Queued so that Open runs inside exec(): an exit requested before the loop starts has no
    // effect, and a Quit from the Open handler would be lost.
    QTimer::singleShot(0, qApp, [] { RaiseApplicationOpen(); });
    const int status = QApplication::exec();
    if (g_menuHost)
        delete g_menuHost.data();
    g_app = nullptr;
    return status;
}

void RuntimeFinish()
{
    // The order matters: widgets must be gone before the QApplication is destroyed.
    if (g_menuHost)
        delete g_menuHost.data();
    forgetAllWindows();
    g_app = nullptr;
    g_qapp.reset();
}

void bringToFront(QWidget *window)
{
    static const bool stacked = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (stacked)
        window->raise();
    window->activateWindow();
}

void endEventLoop(int status)
{
    if (seams::current::eventLoopEnder) {
        seams::current::eventLoopEnder(status);
        return;
    }
    QCoreApplication::exit(status);
}

void DoEvents()
{
    // Told of every yield, including those that return below without serving anything.
    if (seams::current::yieldObserver)
        seams::current::yieldObserver();
    if (PaintScope::active())
        return;
    // Serving the queue costs a poll of the display connection; a loop that yields at every pass
    // needs it served about once a millisecond, not at every pass, to stay responsive.
    static QElapsedTimer sinceServed;
    // The limit is 1,000,000 ns, or 1 ms: a yield 0.4 ms after the last service returns at once,
    // one after 1.2 ms serves the queue.
    if (sinceServed.isValid() && sinceServed.nsecsElapsed() < 1000000)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceServed.start();
}

bool Quit()
{
    if (g_quitting)
        return false;
    g_quitting = true;
    // Clears the flag on each way out, including an exception from Event_CancelClose, which is
    // called here without Dispatch.
    struct Reset {
        ~Reset() { g_quitting = false; }
    } reset;
    for (const WindowRef &w : OpenWindows()) {
        // The handler of a window asked earlier may have closed this one; it is then not asked.
        if (!w->IsOpen())
            continue;
        if (w->Event_CancelClose(true))
            return false;
        // Recorded before close(), which delivers the close event within the call.
        w->impl().closeApproved = true;
        if (w->impl().widget)
            w->impl().widget->close();
        w->impl().finishClose();
    }
    // Also reached with no window open: the quit then goes through without asking.
    g_quitConfirmed = true;
    endEventLoop(0);
    return true;
}

bool quitConfirmed()
{
    return g_quitConfirmed;
}

void ShowURL(const String &url)
{
    if (seams::current::urlOpener) {
        seams::current::urlOpener(url.bytes());
        return;
    }
    QDesktopServices::openUrl(QUrl(toQString(url)));
}

// Qt does not support exceptions passing through its event loop, so handlers called from Qt events
// and signals are wrapped in this.
void Dispatch(const std::function<void()> &handler)
{
    std::string what;
    try {
        handler();
        return;
    } catch (const EndException &) {
        return; // the quit went through while the handler waited: nothing is left to report
    } catch (const std::exception &e) {
        // The text is copied because the exception object does not outlive its catch block.
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    if (seams::current::unhandledExceptionHandler) {
        seams::current::unhandledExceptionHandler(what);
        return;
    }
    std::fprintf(stderr, "%s: unhandled exception: %s\n", qPrintable(QCoreApplication::applicationName()),
                 what.c_str());
    std::fflush(stderr);
    // This only asks the loop to end. Dispatch then returns normally, and its caller goes on to
    // its next statement.
    endEventLoop(1);
}

// ---------------------------------------------------------------------------------------------
// Menus

void chooseMenuItem(MenuItem &item)
{
    if (!item.Enabled())
        return;
    const String name = item.Name();
    // The front window's handler takes precedence over the application's. The first handler found
    // settles the matter: its result is ignored, so returning false does not pass the command on.
    if (WindowRef front = FrontWindow()) {
        if (auto handler = front->MenuHandler(name)) {
            handler();
            return;
        }
    }
    if (g_app) {
        if (auto handler = g_app->MenuHandler(name)) {
            handler();
            return;
        }
    }
    // Reached only when no handler has the item's name, so a program can replace the standard quit
    // with its own handler.
    if (dynamic_cast<QuitMenuItem *>(&item))
        Quit();
}

void updateMenuHost()
{
    if (!g_app || !qApp || QCoreApplication::closingDown() || g_quitConfirmed)
        return;
    MenuBarRef bar = g_app->MenuBar();
    bool shown = false;
    // Bars are compared by identity: a window showing another bar does not count.
    for (const WindowRef &w : OpenWindows()) {
        if (w->Visible() && w->MenuBar() == bar)
            shown = true;
    }
    const bool wanted = bar && !shown;
    if (wanted && !g_menuHost) {
        auto *host = new MenuHostWidget();
        host->setObjectName(QStringLiteral("ApplicationMenuBar"));
        host->setWindowTitle(QCoreApplication::applicationName());
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setMenuBar(buildMenuBar(bar, host));
        host->setFixedSize(360, host->sizeHint().height());
        g_menuHost = host;
    }
    if (!g_menuHost)
        return;
    // Hidden rather than deleted, so the same host can be shown again later.
    if (!wanted) {
        if (g_menuHost->isVisible())
            g_menuHost->hide();
        return;
    }
    // A modal window of the application blocks every other window but its own children: the bar
    // stays usable as a child of the modal window (for the desktop too, which learns it when the
    // window is mapped), and leaves the keys with it.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == g_menuHost)
        modal = nullptr;
    QWindow *owner = modal ? modal->windowHandle() : nullptr;
    const bool wasVisible = g_menuHost->isVisible();
    // Asking for the id makes Qt create the native window; before that windowHandle() is null.
    g_menuHost->winId();
    QWindow *hostWindow = g_menuHost->windowHandle();
    if (!hostWindow)
        return;
    // Already on screen with the right parent: repeated calls neither flicker nor move the focus.
    if (wasVisible && hostWindow->transientParent() == owner)
        return;
    // A visible host is hidden so that it is mapped anew with its new parent, and it keeps its
    // place; one that was hidden goes to the screen's corner.
    if (wasVisible)
        g_menuHost->hide();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        g_menuHost->move(screen->availableGeometry().topLeft()); // where a desktop keeps its menu bar
    hostWindow->setTransientParent(owner);
    g_menuHost->setAttribute(Qt::WA_ShowWithoutActivating, modal != nullptr);
    g_menuHost->show();
    bringToFront(modal ? static_cast<QWidget *>(modal) : g_menuHost.data());
}

// ---------------------------------------------------------------------------------------------
// Keyboard

bool Keyboard::AsyncControlKey()
{
    // The query below asks the window system for the present state, whereas keyboardModifiers()
    // would give the state as of the last event received.
    if (seams::current::modifierKeys)
        return seams::current::modifierKeys->control;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool Keyboard::AsyncShiftKey()
{
    if (seams::current::modifierKeys)
        return seams::current::modifierKeys->shift;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace platform
