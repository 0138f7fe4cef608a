// How windows behave on the desktop: the return to the main window after a launch, the launch
// sheet, where windows are placed, the keys that reach a window, the menus, and a quit confirmed
// while start-up still waits.

#include "support/ModalDriver.h"
#include "support/TestSupport.h"

#include "app/App.h"
#include "launcher/Window1.h"
#include "launcher/Window2.h"
#include "platform/qt/Widgets.h"
#include "shared/CopyrightModule.h"
#include "shared/gDialogWindow.h"
#include "shared/gStartupWindow.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <set>
#include <sys/stat.h>

using namespace platform;

// Drives the launcher's windows with synthetic key, mouse and activation events and checks the
// state they leave behind. init() builds a fresh temporary folder with two application bundles.
// Many tests then call startMain(), which brings the launcher up and routes shell lines and the
// quit status into members of the fixture. Windows that hold up their caller are answered by
// handlers given to bkftest::whenWindowActive, so a handler must be registered before the call or
// key press that opens its window. cleanup() stops the launcher before the folder goes.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Null means that no sheet exists, so the tests use this both to fetch the sheet after LaunchApp()
// and to prove that none is left.
Ref<Window2> openSheet()
{
    WindowRef w = _GetImplicitWindow(Window2::kClassName);
    return w ? w.as<Window2>() : nullptr;
}

// A window that only records the keys its key-down event gets.
class KeyProbe final : public Window {
public:
    static constexpr const char *kClassName = "KeyProbe";
    String ClassName() const override { return kClassName; }
    // Holds raw bytes, one entry for each key-down, so that a control code compares exactly and a
    // key delivered twice shows up as an extra entry.
    std::vector<std::string> keys;
    // The probe has a size but no controls, so no control can take a key before the window does.
    void Layout() override
    {
        WindowLayout layout;
        layout.width = 200;
        layout.height = 100;
        ApplyLayout(layout);
    }
    bool Event_KeyDown(const String &key) override
    {
        keys.push_back(key.bytes());
        return true;
    }
};

// A button that notes what it finds when its constructor runs.
class ProbeButton final : public PushButton {
public:
    // Starts at a value other than the expected 1, so the test fails if Constructor() never runs.
    // The window pointer below can't show that, because null is both its start value and its
    // expected result.
    int indexAtConstructor = -2;
    Window *windowAtConstructor = nullptr;
    void Constructor() override
    {
        indexAtConstructor = Index();
        windowAtConstructor = ParentWindow();
    }
};

// A window whose controls are made by AddControl.
class ControlProbe final : public Window {
public:
    static constexpr const char *kClassName = "ControlProbe";
    String ClassName() const override { return kClassName; }
    Ref<ProbeButton> button;
    Ref<Timer> timer;
    // Filled by the lambda given to AddControl and only compared with the window's own address, to
    // show that the button had already joined the window when the lambda ran.
    Window *windowBeforeLayout = nullptr;
    void CreateControls() override
    {
        // The values after the name are left, top, width and height. Only the right and bottom
        // locks are named, so the test expects left and top to be false. The last argument is the
        // member index, 1.
        button = AddControl<ProbeButton>(
            "Probe", {5, 6, 70, 20}, {.right = true, .bottom = true},
            [this](ProbeButton &b) {
                windowBeforeLayout = b.ParentWindow();
                b.Caption("Go");
            },
            1);
        // Added without an index, so it can be looked up by name alone, unlike the button.
        timer = AddControl<Timer>("Tick");
    }
};

// The frame's middle against the middle of the screen's available area, both ways.
void verifyCentred(QWidget *widget)
{
    const QRect avail = widget->screen()->availableGeometry();
    const QRect frame = widget->frameGeometry();
    // Adding opposite corners gives twice the middle, which avoids rounding a half pixel. A screen
    // from 0,0 to 799,599 sums to 799,599, and so does a 400x300 frame at 200,150; moved one pixel
    // right, the frame is off by 2. The limit of 2 below therefore allows one pixel.
    const QPoint off = (frame.topLeft() + frame.bottomRight()) - (avail.topLeft() + avail.bottomRight());
    // A failure here returns from this helper only; the calling test is marked failed but runs on.
    QVERIFY2(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2, qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                                                              .arg(frame.x())
                                                                              .arg(frame.y())
                                                                              .arg(frame.width())
                                                                              .arg(frame.height())
                                                                              .arg(avail.width())
                                                                              .arg(avail.height())));
}

// The middle of a menu title of a menu bar, in its window's coordinates.
QPoint titlePoint(QMenuBar *bar, int index)
{
    // The index must name an existing title. The point is meant for events sent to the top-level
    // window, not to the bar itself.
    const QRect r = bar->actionGeometry(bar->actions().at(index));
    return bar->mapTo(bar->window(), r.center());
}

} // namespace

class TestWindows final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void returnAfterLaunchRebuilds();
    void sheetHandOverIsNoActivation();
    void sheetIsPartOfTheMainWindow();
    void sheetHoldsItsWindowButNotTheMenuBar();
    void sheetClosesWithMainWindow();
    void placement_data();
    void placement();
    void keyText_data();
    void keyText();
    void addControlMakesThenAddsThenPlaces();
    void anyKeyClosesStartupWindow_data();
    void anyKeyClosesStartupWindow();
    void dialogKeepsItsKeys();
    void separatorsDrawOnlyALine();
    void menuBarUsableDuringStartup();
    void quitDuringStartupRunsNothing();
    void quitFromAboutEndsCleanly();
    void focusReturnsAfterMenu();
    void activationDuringRebuild();

private:
    Ref<Window1> startMain();
    // Owns the folder on disk; resetting it in cleanup() ends its life, so the launcher has to be
    // stopped first.
    std::unique_ptr<bkftest::TempDir> m_dir;
    std::string m_apps;
    // Lines the launcher gave to the shell since the recording runner was installed. startMain()
    // installs it after start-up, so lines from start-up itself are not in here.
    std::vector<std::string> m_shell;
    // Stays -1 while no quit has ended the event loop; a completed quit is expected to store 0.
    int m_ended = -1;
};

// Qt Test runs this before each test function and again before each data row, so no row sees
// bundles, shell lines or a quit status from an earlier one. The two bundles are the reason why
// tests expect a ListCount() of 2.
void TestWindows::init()
{
    m_dir = std::make_unique<bkftest::TempDir>();
    m_apps = m_dir->makeFolder("Applications");
    m_dir->makeBundle("Applications/One.app");
    m_dir->makeBundle("Applications/Two.app");
    m_shell.clear();
    m_ended = -1;
}

void TestWindows::cleanup()
{
    bkftest::stopLauncher();
    // The observer set by activationDuringRebuild() refers to a local variable of that test.
    // Clearing it here, not at the end of the test, also covers a test that returned early on a
    // failed check.
    seams::setYieldObserver({});
    m_dir.reset();
}

// The launcher up with its main window active, past the start-up window; shell lines recorded.
Ref<Window1> TestWindows::startMain()
{
    // Shortens the wait for the start-up window to a hundredth. The scale returns to 1.0 once the
    // main window is active, so a test that needs another speed sets it after this call.
    seams::setTimerScale(0.01);
    bkftest::startLauncher(m_apps);
    Ref<Window1> w = bkftest::activeMainWindow();
    seams::setTimerScale(1.0);
    // The runner answers with no output and starts nothing, so LaunchApp() can be tried without
    // running a program.
    seams::setShellRunner([this](const std::string &line) {
        m_shell.push_back(line);
        return std::string();
    });
    seams::setEventLoopEnder([this](int status) { m_ended = status; });
    return w;
}

void TestWindows::returnAfterLaunchRebuilds()
{
    Ref<Window1> w = startMain();
    QVERIFY(w);
    QCOMPARE(w->ListBox1->ListCount(), 2);
    // Selects the second row, so that the index of 0 checked at the end can only come from the
    // rebuild.
    w->ListBox1->ListIndex(1);
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->IsActive());

    // The launched program comes to the front: a window that is none of the launcher's.
    QWidget program;
    program.resize(120, 80);
    program.show();
    program.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program));
    seams::raiseApplicationDeactivate();
    QVERIFY(!sheet->IsOpen());

    // Added after the list was filled, so a count of 3 proves that the folder was read again on
    // the return.
    m_dir->makeBundle("Applications/Aardvark.app");
    program.hide();
    w->impl().widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->impl().widget));
    QTRY_COMPARE(w->ListBox1->ListCount(), 3);
    QCOMPARE(w->ListBox1->ListIndex(), 0);
}

void TestWindows::sheetHandOverIsNoActivation()
{
    Ref<Window1> w = startMain();
    QVERIFY(w);
    // Fast enough for the sheet to close by itself soon, yet slow enough for it to be seen active
    // first.
    seams::setTimerScale(0.1);
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->IsActive());
    // The witness for this test: if the hand-over were taken for a new activation, the rebuild
    // would find this bundle and the count would become 3.
    m_dir->makeBundle("Applications/Aardvark.app");
    // The sheet closes by itself while the launcher stays in front: the activation goes back to
    // the main window, which is not a new activation.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->IsOpen(), 3000);
    QTRY_VERIFY(w->IsActive());
    // Gives a wrongly started rebuild time to show. Without the wait, the count of 2 could pass
    // before such a rebuild had run.
    QTest::qWait(50);
    QCOMPARE(w->ListBox1->ListCount(), 2);
}

void TestWindows::sheetIsPartOfTheMainWindow()
{
    Ref<Window1> w = startMain();
    QVERIFY(w);
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    QWidget *s = sheet->impl().widget;
    QWidget *m = w->impl().widget;
    QVERIFY(s->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(s->windowHandle());
    QCOMPARE(s->windowHandle()->transientParent(), m->windowHandle());
    QCOMPARE(s->frameGeometry(), s->geometry()); // no frame of its own

    // Centred across the main window, hanging from the top of its content, below its menu bar;
    // it follows the main window's moves and size changes.
    auto verifyHanging = [&] {
        // The list's top left corner is taken as the origin of the window's content, which already
        // lies below the menu bar.
        const QPoint contentTop = w->ListBox1->impl().widget->mapToGlobal(QPoint(0, 0));
        const QRect main(contentTop, QSize(w->Width(), w->Height()));
        QCOMPARE(s->geometry().top(), main.top());
        // One pixel is allowed because QRect::center() rounds to whole pixels: a width of 300 from
        // 0 has its centre at 149, a width of 301 at 150.
        QVERIFY2(std::abs(s->geometry().center().x() - main.center().x()) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(s->geometry().center().x()).arg(main.center().x())));
    };
    verifyHanging();
    m->move(m->pos() + QPoint(37, 23));
    QTest::qWait(20);
    verifyHanging();
    // Widening by 120 shifts the main window's middle by 60, so a sheet that kept its old place
    // would fail the check.
    m->resize(m->width() + 120, m->height());
    QTest::qWait(20);
    verifyHanging();

    // The sheet hangs below the main window's menu bar, which stays in view.
    QMenuBar *bar = w->impl().menuBar;
    QVERIFY(bar && bar->isVisible());
}

void TestWindows::sheetHoldsItsWindowButNotTheMenuBar()
{
    Ref<Window1> w = startMain();
    QVERIFY(w);
    seams::setTimerScale(20.0); // the sheet stays up while the window is tried
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->IsActive());
    // The launch may itself have run shell lines, so later counts are compared with this one and
    // not with zero.
    const std::size_t commands = m_shell.size();
    QWidget *m = w->impl().widget;
    QWindow *mw = bkftest::qwindow(w);
    auto *list = static_cast<QAbstractScrollArea *>(w->ListBox1->impl().widget.data());
    // The point is mapped to the main window because the clicks go to its QWindow. They then take
    // Qt's normal route for window input, and meet whatever holds real clicks back.
    const QPoint secondRow = list->viewport()->mapTo(m, QPoint(60, 150));

    // The window itself takes no clicks and no keys while its sheet hangs from it.
    m->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m));
    QTest::mouseClick(mw, Qt::LeftButton, {}, secondRow);
    QTest::mouseDClick(mw, Qt::LeftButton, {}, secondRow);
    QTest::keyClick(mw, Qt::Key_Return);
    // Row 0 was selected from the start; a click that got through would have selected another row,
    // and a launch would have added to the shell lines.
    QCOMPARE(w->ListBox1->ListIndex(), 0);
    QCOMPARE(m_shell.size(), commands);
    QVERIFY(sheet->IsOpen());

    // Its menu bar still opens its menus, and the menu shortcuts still reach their items.
    QTest::mouseClick(mw, Qt::LeftButton, {}, titlePoint(w->impl().menuBar, 0));
    // The cast makes sure that the popup really is a menu.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    QApplication::activePopupWidget()->close();
    bool asked = false;
    // Registered before Control+Q, since the dialog waits for an answer. Escape declines the quit,
    // which is why the status stays -1 and the window stays open.
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&](const WindowRef &d) {
        asked = true;
        QTest::keyClick(bkftest::qwindow(d), Qt::Key_Escape);
    });
    QTest::keyClick(mw, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(asked);
    QCOMPARE(m_ended, -1);
    QVERIFY(w->IsOpen());
}

void TestWindows::sheetClosesWithMainWindow()
{
    Ref<Window1> w = startMain();
    QVERIFY(w);
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    // Return confirms the question that Close() asks. Without this handler nothing would answer
    // the dialog.
    bkftest::whenWindowActive(gDialogWindow::kClassName,
                              [](const WindowRef &d) { QTest::keyClick(bkftest::qwindow(d), Qt::Key_Return); });
    w->Close();
    QVERIFY(!w->IsOpen());
    QVERIFY(!sheet->IsOpen());
    // IsOpen() above asks the sheet object still held by this test; this asks whether a lookup
    // still finds one.
    QVERIFY(!openSheet());
}

// The values are wrapped in std::string because a plain C string would be stored as a QString and
// no longer match the column's type.
void TestWindows::placement_data()
{
    QTest::addColumn<std::string>("window");
    QTest::newRow("start-up window, on the main screen") << std::string(gStartupWindow::kClassName);
    QTest::newRow("main window, on the main screen") << std::string(Window1::kClassName);
    QTest::newRow("message dialog, on its parent's screen") << std::string(gDialogWindow::kClassName);
}

// The start-up row needs its handler before startLauncher(), and the Space key lets that call
// return. The dialog row answers with Escape, so the main window must still be open afterwards.
void TestWindows::placement()
{
    QFETCH(std::string, window);
    bool checked = false;
    if (window == gStartupWindow::kClassName) {
        bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &s) {
            verifyCentred(s->impl().widget);
            checked = true;
            QTest::keyClick(bkftest::qwindow(s), Qt::Key_Space);
        });
        bkftest::startLauncher(m_apps);
        QVERIFY(checked);
        return;
    }
    Ref<Window1> w = startMain();
    QVERIFY(w);
    if (window == Window1::kClassName) {
        verifyCentred(w->impl().widget);
        return;
    }
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&](const WindowRef &d) {
        verifyCentred(d->impl().widget);
        checked = true;
        QTest::keyClick(bkftest::qwindow(d), Qt::Key_Escape);
    });
    w->Close();
    QVERIFY(checked);
    QVERIFY(w->IsOpen());
}

// Return and Enter differ, while F5 and F12 share one text. The columns of Qt and std types depend
// on the metatype declarations at the top.
void TestWindows::keyText_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<std::string>("text");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("a letter") << Qt::Key_K << none << std::string("k");
    QTest::newRow("Return") << Qt::Key_Return << none << std::string("\r");
    QTest::newRow("Enter") << Qt::Key_Enter << none << std::string("\x03");
    QTest::newRow("Escape") << Qt::Key_Escape << none << std::string("\x1b");
    QTest::newRow("Down") << Qt::Key_Down << none << std::string("\x1f");
    QTest::newRow("Home") << Qt::Key_Home << none << std::string("\x01");
    QTest::newRow("End") << Qt::Key_End << none << std::string("\x04");
    QTest::newRow("Insert") << Qt::Key_Insert << none << std::string("\x05");
    QTest::newRow("Page Up") << Qt::Key_PageUp << none << std::string("\x0b");
    QTest::newRow("Page Down") << Qt::Key_PageDown << none << std::string("\x0c");
    QTest::newRow("F5") << Qt::Key_F5 << none << std::string("\x10");
    QTest::newRow("F12") << Qt::Key_F12 << none << std::string("\x10");
    // Control must not turn a letter into a control code: the text stays "a", or "A" with Shift.
    // The code \x01 is what Home is expected to give.
    QTest::newRow("Control+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::ControlModifier) << std::string("a");
    QTest::newRow("Control+Shift+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                     << std::string("A");
    QTest::newRow("Control+5") << Qt::Key_5 << Qt::KeyboardModifiers(Qt::ControlModifier) << std::string("5");
    QTest::newRow("Control+F5") << Qt::Key_F5 << Qt::KeyboardModifiers(Qt::ControlModifier) << std::string("\x10");
}

void TestWindows::keyText()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(std::string, text);
    Ref<KeyProbe> probe = Window::New<KeyProbe>();
    probe->Show();
    QVERIFY(QTest::qWaitForWindowActive(probe->impl().widget));
    QTest::keyClick(bkftest::qwindow(probe), key, modifiers);
    // Exactly one entry is expected. keyClick also presses the modifier keys themselves, so
    // Control or Shift must not add an entry of its own.
    QCOMPARE(probe->keys, std::vector<std::string>{text});
}

// The member index and the constructor come before the control joins its window; what goes
// before the layout comes after that; bounds, locks and names land where they were given.
void TestWindows::addControlMakesThenAddsThenPlaces()
{
    // The controls are there as soon as New returns; the window is never shown in this test.
    Ref<ControlProbe> w = Window::New<ControlProbe>();
    const ProbeButton &b = *w->button;
    QCOMPARE(b.indexAtConstructor, 1);
    QCOMPARE(b.windowAtConstructor, nullptr);
    QCOMPARE(w->windowBeforeLayout, w.get());
    QCOMPARE(b.Caption(), String("Go"));
    QCOMPARE(w->ControlNamed("Probe", 1), ControlRef(w->button));
    // A control added with an index is not found by its name alone.
    QVERIFY(!w->ControlNamed("Probe"));
    QCOMPARE(w->ControlNamed("Tick"), ControlRef(w->timer));
    QCOMPARE(w->timer->ParentWindow(), w.get());
    QCOMPARE((std::vector<int>{b.Left(), b.Top(), b.Width(), b.Height()}), (std::vector<int>{5, 6, 70, 20}));
    QCOMPARE((std::vector<bool>{b.LockLeft(), b.LockTop(), b.LockRight(), b.LockBottom()}),
             (std::vector<bool>{false, false, true, true}));
    w->Close();
}

// Shares the table of keyText(), so a key added there is tried here too; its text column is simply
// not read.
void TestWindows::anyKeyClosesStartupWindow_data()
{
    keyText_data();
}

void TestWindows::anyKeyClosesStartupWindow()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // Sets up the framework without starting the launcher, so the splash call below can be timed
    // by itself.
    _RunFrameworkInitialization(StartupRoutine);
    seams::setEventLoopEnder([this](int status) { m_ended = status; });
    bool seen = false;
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &s) {
        seen = true;
        QTest::keyClick(bkftest::qwindow(s), key, modifiers);
    });
    QElapsedTimer clock;
    clock.start();
    CopyrightModule::Copyright_ShowSplashScreen();
    QVERIFY(seen);
    // The key must be what closed the window. The bound only tells the two apart while it is
    // shorter than the window's own timer.
    QVERIFY2(clock.elapsed() < 2000, "closed by its timer, not by the key");
    QCOMPARE(m_ended, -1); // no quit
}

void TestWindows::dialogKeepsItsKeys()
{
    // Keys that reach the dialog's key-down now (a Control chord, a key without text) leave it
    // open; Return still answers.
    Ref<Window1> w = startMain();
    QVERIFY(w);
    bool stillOpen = false;
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&](const WindowRef &d) {
        QTest::keyClick(bkftest::qwindow(d), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(bkftest::qwindow(d), Qt::Key_F5);
        QTest::keyClick(bkftest::qwindow(d), Qt::Key_Home);
        // Read before Return, which answers the dialog and lets Close() go on.
        stillOpen = d->IsOpen();
        QTest::keyClick(bkftest::qwindow(d), Qt::Key_Return);
    });
    w->Close();
    QVERIFY(stillOpen);
    QVERIFY(!w->IsOpen());
}

void TestWindows::separatorsDrawOnlyALine()
{
    Ref<Window1> w = startMain();
    QVERIFY(w);
    QMenuBar *bar = w->impl().menuBar;
    QVERIFY(bar);
    int separators = 0;
    for (QAction *title : bar->actions()) {
        QMenu *menu = title->menu();
        // The menus are never opened here, so styling and size are settled by hand before the
        // picture is taken and item positions are read.
        menu->ensurePolished();
        menu->adjustSize();
        const QImage shot = menu->grab().toImage();
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                continue;
            ++separators;
            QCOMPARE(a->text(), QString());
            // A line is the same colour all along each of its pixel rows; text is not.
            const QRect r = menu->actionGeometry(a).adjusted(8, 0, -8, 0);
            // Each pixel is compared with the leftmost one of its own row, so rows may differ from
            // each other in colour. The first 8 pixels at either side are left out.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    QVERIFY2(shot.pixel(x, y) == shot.pixel(r.left(), y),
                             qPrintable(bkftest::saveForInspection(shot, QStringLiteral("separator"))));
        }
    }
    // Keeps the test from passing with no separator found at all.
    QCOMPARE(separators, 2);
}

void TestWindows::menuBarUsableDuringStartup()
{
    // A failed check inside the handler only leaves the handler, so these flags tell the test how
    // far it got.
    bool barShown = false, opened = false;
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &s) {
        QWidget *host = bkftest::visibleMenuHost();
        barShown = host != nullptr;
        QVERIFY(host);
        QMenuBar *bar = host->findChild<QMenuBar *>();
        QVERIFY(bar);
        QVERIFY(s->IsActive()); // the start-up window keeps the keys
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, Qt::NoModifier, titlePoint(bar, 0));
        QTRY_VERIFY(QApplication::activePopupWidget());
        opened = true;
        QApplication::activePopupWidget()->close();
        // Closes the start-up window, so that startLauncher() can return.
        QTest::keyClick(bkftest::qwindow(s), Qt::Key_Space);
    });
    seams::setTimerScale(1.0);
    bkftest::startLauncher(m_apps);
    QVERIFY(barShown);
    QVERIFY(opened);
}

void TestWindows::quitDuringStartupRunsNothing()
{
    seams::setTimerScale(1.0);
    bool asked = false;
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &s) {
        // The hooks go in while the start-up window is up, because startMain() would install them
        // only after start-up had ended.
        seams::setShellRunner([this](const std::string &line) {
            m_shell.push_back(line);
            return std::string();
        });
        seams::setEventLoopEnder([this](int status) { m_ended = status; });
        asked = true;
        QTest::keyClick(bkftest::qwindow(s), Qt::Key_Q, Qt::ControlModifier);
    });
    bkftest::startLauncher(m_apps);
    QVERIFY(asked);
    QCOMPARE(m_ended, 0);
    // Start-up must stop here instead of going on once its wait ends: no main window, no shell
    // line, no window left open.
    QVERIFY(!bkftest::openMainWindow());
    QCOMPARE(m_shell, std::vector<std::string>{});
    QVERIFY(OpenWindows().empty());
}

void TestWindows::quitFromAboutEndsCleanly()
{
    Ref<Window1> w = startMain();
    QVERIFY(w);
    std::string unhandled;
    // Refers to a local string, so it is replaced before the test returns.
    seams::setUnhandledExceptionHandler([&](const std::string &what) { unhandled = what; });
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &s) {
        // Nested because the dialog only appears after the Control+Q sent to the start-up window,
        // and must find its handler ready.
        bkftest::whenWindowActive(gDialogWindow::kClassName,
                                  [](const WindowRef &d) { QTest::keyClick(bkftest::qwindow(d), Qt::Key_Return); });
        QTest::keyClick(bkftest::qwindow(s), Qt::Key_Q, Qt::ControlModifier);
    });
    Dispatch([] { CurrentApp().as<App>()->_AppleAbout_Action(); });
    seams::setUnhandledExceptionHandler({});
    QCOMPARE(unhandled, std::string());
    QCOMPARE(m_ended, 0);
    QVERIFY(!w->IsOpen());
}

void TestWindows::focusReturnsAfterMenu()
{
    Ref<Window1> w = startMain();
    QVERIFY(w);
    QWidget *list = w->ListBox1->impl().widget;
    QTRY_COMPARE(QApplication::focusWidget(), list);
    QCOMPARE(w->ListBox1->ListIndex(), 0);
    QMenuBar *bar = w->impl().menuBar;
    QWindow *window = bkftest::qwindow(w);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, titlePoint(bar, 0));
    QTRY_VERIFY(QApplication::activePopupWidget());
    // Moving over the second title with a menu open switches menus, so the focus has to return
    // after two menus, not one.
    QTest::mouseMove(window, titlePoint(bar, 1));
    QTRY_VERIFY(QApplication::activePopupWidget() && QApplication::activePopupWidget() == bar->actions().at(1)->menu());
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // If the bar had kept the keyboard, Down would go to a menu; reaching the list, it moves the
    // selection from 0 to 1.
    QTest::keyClick(window, Qt::Key_Down);
    QVERIFY(!QApplication::activePopupWidget()); // the Edit menu did not open again
    QCOMPARE(w->ListBox1->ListIndex(), 1);
}

void TestWindows::activationDuringRebuild()
{
    // 20,000 bundles; a window activation arrives during the 1,000th yield of the first rebuild.
    const std::string apps = m_dir->makeFolder("Many");
    for (int i = 0; i < 20000; ++i)
        QVERIFY(::mkdir((apps + "/App " + std::to_string(i) + ".app").c_str(), 0755) == 0);
    int yields = 0;
    seams::setYieldObserver([&] {
        // Acts on one yield only, so a single extra activation falls into the middle of the
        // rebuild.
        if (++yields != 1000)
            return;
        if (WindowRef w = _GetImplicitWindow(Window1::kClassName)) {
            QEvent activate(QEvent::WindowActivate);
            // sendEvent delivers at once, so the window handles the activation inside the yield
            // and not after the rebuild.
            QCoreApplication::sendEvent(w->impl().widget, &activate);
        }
    });
    seams::setTimerScale(0.01);
    bkftest::startLauncher(apps);
    Ref<Window1> w = bkftest::activeMainWindow();
    QVERIFY(w);
    QTRY_VERIFY_WITH_TIMEOUT(yields >= 20000, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(w->ListBox1->ListCount(), 20000, 60000);
    // Leaves time for a late second rebuild to add rows, which the next check would then see.
    QTest::qWait(50);
    QCOMPARE(w->ListBox1->ListCount(), 20000);
    QCOMPARE(w->apps.Count(), 20000);
    // A count alone would miss one bundle listed twice while another is lost: 20,000 entries would
    // then hold only 19,999 names.
    std::set<std::string> names;
    for (int i = 0; i < w->apps.Count(); ++i)
        names.insert(w->apps(i)->Name().bytes());
    QCOMPARE(names.size(), std::size_t(20000));
}

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
