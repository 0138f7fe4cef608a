// Start-up: the application object, the menu bar, the shared texts, and start-up with a broken bundle.

#include "support/TestSupport.h"

#include "shared/Menu.h"
#include "launcher/Window1.h"
#include "platform/qt/Widgets.h"
#include "shared/gBrackenfoldGlobals1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace platform;
namespace G = gBrackenfoldGlobals1;

// Lets the data tables below use std::string as a column type.
Q_DECLARE_METATYPE(std::string)

namespace {

// The resources of the built bundle, copied so that a test can change them.
std::string copyOfResources(const bkftest::TempDir &dir, const QStringList &leaveOut = {})
{
    // Only plain files directly in the folder are copied, not its subfolders, so a test that needs
    // a language folder writes one itself. Names in leaveOut must match the file name exactly.
    const QDir source(QString::fromStdString(bkftest::bundleResources()));
    const std::string target = dir.makeFolder("Resources");
    for (const QString &name : source.entryList(QDir::Files)) {
        if (!leaveOut.contains(name))
            QFile::copy(source.filePath(name), QString::fromStdString(target) + QLatin1Char('/') + name);
    }
    return target;
}

// Gives null when no main window is open, which missingApplicationPicture relies on.
Ref<Window1> mainWindow()
{
    return bkftest::openMainWindow();
}

// Gives the widget that carries the menu bar while there is no main window to show it, and null
// once there is one.
QWidget *menuHost()
{
    return bkftest::visibleMenuHost();
}

} // namespace

class TestStartup final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // First: a picture once loaded stays loaded for the process.
    void missingApplicationPicture();
    void menuItems_data();
    void menuItems();
    void menuOrder();
    void aboutText();
    void aboutTextLocalised_data();
    void aboutTextLocalised();
    void sharedTexts();
    void mainWindowShown();
    void unhandledExceptionIsReported();

private:
    // Held by pointer so that init can make a new folder for each test and cleanup can drop it.
    std::unique_ptr<bkftest::TempDir> m_apps;
};

// Runs before each test function and each data row. The two bundles made here are the two list
// entries that mainWindowShown counts.
void TestStartup::init()
{
    m_apps = std::make_unique<bkftest::TempDir>();
    m_apps->makeBundle("One.app");
    m_apps->makeBundle("Two.app");
    seams::setTimerScale(0.01);
    // Also undoes the language that aboutTextLocalised chose, since that test does not put it
    // back.
    seams::setLanguage("en");
}

void TestStartup::cleanup()
{
    // The launcher is stopped before the object for the folder it was started with is destroyed.
    bkftest::stopLauncher();
    m_apps.reset();
}

void TestStartup::menuItems_data()
{
    QTest::addColumn<std::string>("menu");
    QTest::addColumn<std::string>("name");
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("shortcut");
    QTest::addColumn<bool>("autoEnable");
    QTest::addColumn<bool>("enabled");
    // Turns the literals into std::string, because a value streamed into a row must have exactly
    // the type of its column. The item name doubles as the row tag.
    auto row = [](const char *menu, const char *name, const char *text, const char *shortcut, bool autoEnable,
                  bool enabled) {
        QTest::newRow(name) << std::string(menu) << std::string(name) << std::string(text) << std::string(shortcut)
                            << autoEnable << enabled;
    };
    // An empty first field means that the item hangs directly on the menu bar; otherwise it names
    // the parent menu.
    row("", "UntitledMenu2", "File", "", false, true);
    row("UntitledMenu2", "AppleAbout", "About BKF Launcher", "", true, true);
    row("UntitledMenu2", "FileWebCheck", "Disable Web Check", "", true, true);
    row("UntitledMenu2", "FileClose", "Close", "Cmd+W", true, true);
    // A separator is an ordinary item whose text is "-", disabled and not enabled automatically.
    row("UntitledMenu2", "UntitledMenu3", "-", "", false, false);
    row("UntitledMenu2", "FileQuit", "Quit", "Cmd+Q", true, true);
    row("", "UntitledMenu0", "Edit", "", false, true);
    // The Edit items are not enabled automatically, so they stay off after start-up.
    row("UntitledMenu0", "EditUndo", "Undo", "Cmd+Z", false, false);
    row("UntitledMenu0", "UntitledMenu1", "-", "", false, false);
    row("UntitledMenu0", "EditCut", "Cut", "Cmd+X", false, false);
    row("UntitledMenu0", "EditCopy", "Copy", "Cmd+C", false, false);
    row("UntitledMenu0", "EditPaste", "Paste", "Cmd+V", false, false);
    row("UntitledMenu0", "EditClear", "Clear", "", false, false);
}

void TestStartup::menuItems()
{
    QFETCH(std::string, menu);
    QFETCH(std::string, name);
    QFETCH(std::string, text);
    QFETCH(std::string, shortcut);
    QFETCH(bool, autoEnable);
    QFETCH(bool, enabled);
    bkftest::startLauncher(m_apps->path());
    MenuBarRef bar = CurrentApp()->MenuBar();
    QVERIFY(bar);
    // The application must use the one Menu instance, not a bar of its own.
    QVERIFY(bar == MenuBarRef(Menu::Instance()));
    // The bar is itself a menu item, so both levels share one path. For FileQuit this finds
    // UntitledMenu2 on the bar, then FileQuit in it; for UntitledMenu2 the parent is the bar.
    MenuItemRef parent = menu.empty() ? MenuItemRef(bar) : bar->Child(String(menu));
    QVERIFY(parent);
    MenuItemRef item = parent->Child(String(name));
    QVERIFY(item);
    QCOMPARE(item->Text().bytes(), text);
    QCOMPARE(item->KeyboardShortcut().bytes(), shortcut);
    QCOMPARE(item->AutoEnable(), autoEnable);
    QCOMPARE(item->Enabled(), enabled);
    // These two items must also have types of their own, which the columns cannot express.
    if (name == "AppleAbout")
        QVERIFY(item.as<AppleMenuItem>());
    if (name == "FileQuit")
        QVERIFY(item.as<QuitMenuItem>());
}

void TestStartup::menuOrder()
{
    bkftest::startLauncher(m_apps->path());
    // What the main window shows: File then Edit, the items in order, with Ctrl for Cmd.
    Ref<Window1> w = mainWindow();
    QVERIFY(w);
    // From here on the Qt widgets are examined, not the menu objects that menuItems covers.
    QMenuBar *bar = w->impl().menuBar;
    QVERIFY(bar);
    const QList<QAction *> titles = bar->actions();
    // Guards the indexing below, which is invalid on a shorter list.
    QCOMPARE(titles.size(), 2);
    QCOMPARE(titles[0]->text(), QStringLiteral("File"));
    QCOMPARE(titles[1]->text(), QStringLiteral("Edit"));
    // Each action as it is shown: its text, "(line)" for a separator, " (off)" when disabled.
    auto shown = [](QMenu *menu) {
        // Qt keeps the shortcut in the action's text after a tab, so the disabled Undo comes out
        // as "Undo", tab, "Ctrl+Z (off)". A separator is never marked as off.
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("(line)") : QString()) + a->text() +
                       (a->isEnabled() || a->isSeparator() ? "" : " (off)");
        return out;
    };
    QCOMPARE(shown(titles[0]->menu()),
             (QStringList{"About BKF Launcher", "Disable Web Check", "Close\tCtrl+W", "(line)", "Quit\tCtrl+Q"}));
    QCOMPARE(shown(titles[1]->menu()), (QStringList{"Undo\tCtrl+Z (off)", "(line)", "Cut\tCtrl+X (off)",
                                                    "Copy\tCtrl+C (off)", "Paste\tCtrl+V (off)", "Clear (off)"}));
    // Choosing Disable Web Check changes nothing.
    titles[0]->menu()->actions()[1]->trigger();
    QVERIFY(mainWindow());
    QVERIFY(w->Visible());
}

void TestStartup::aboutText()
{
    bkftest::startLauncher(m_apps->path());
    // Finds the item by name from the bar, although it sits one level down in the File menu.
    QCOMPARE(CurrentApp()->MenuBar()->_Lookup("AppleAbout")->Text().bytes(), std::string("About BKF Launcher"));
}

void TestStartup::aboutTextLocalised_data()
{
    QTest::addColumn<std::string>("localised");
    QTest::addColumn<std::string>("expected");
    // Each occurrence of the placeholder must be replaced, not just the first; the other row has
    // none and must come through unchanged.
    QTest::newRow("twice") << std::string("#kApplication_Name: about #kApplication_Name")
                           << std::string("Lanceur: about Lanceur");
    QTest::newRow("none") << std::string("Info") << std::string("Info");
}

void TestStartup::aboutTextLocalised()
{
    QFETCH(std::string, localised);
    QFETCH(std::string, expected);
    bkftest::TempDir dir;
    // A copy is used because the test adds a language folder of its own to the resources.
    const std::string resources = copyOfResources(dir);
    dir.writeFile("Resources/xx.lproj/Localizable.strings", "\"gBrackenfoldLanguageStrings.kCaption_About\" = \"" +
                                                                localised +
                                                                "\";\n\"Globals.kApplication_Name\" = \"Lanceur\";\n");
    // Replaces the "en" set by init, and has to come before the start so that start-up already
    // sees it.
    seams::setLanguage("xx");
    bkftest::startLauncher(m_apps->path(), resources);
    QCOMPARE(CurrentApp()->MenuBar()->_Lookup("AppleAbout")->Text().bytes(), expected);
    // The window title is the localised application name, the same text that fills the
    // placeholder.
    QCOMPARE(mainWindow()->Title().bytes(), std::string("Lanceur"));
}

void TestStartup::sharedTexts()
{
    bkftest::startLauncher(m_apps->path());
    QCOMPARE(G::cr.bytes(), std::string("\r"));
    QCOMPARE(G::colon.bytes(), std::string(" : "));
    QCOMPARE(G::space.bytes(), std::string(" "));
    // Equal bytes alone would not show a wrong encoding, so it is compared separately.
    for (const String *s : {&G::cr, &G::colon, &G::space})
        QCOMPARE(s->encoding(), Encoding::UTF8);
}

void TestStartup::mainWindowShown()
{
    bkftest::startLauncher(m_apps->path());
    Ref<Window1> w = mainWindow();
    QVERIFY(w);
    QVERIFY(w->Visible());
    QCOMPARE(w->Title().bytes(), std::string("BKF Launcher"));
    QCOMPARE(w->Width(), 530);
    QCOMPARE(w->Height(), 500);
    QVERIFY(w->MenuBar() == CurrentApp()->MenuBar());
    QVERIFY(!menuHost()); // the main window shows the menu bar
    // Activation arrives through the event loop, so the test waits for it instead of asking once.
    QVERIFY(QTest::qWaitForWindowActive(w->impl().widget));
    QCOMPARE(w->ListBox1->ListCount(), 2);
    // The application picture carries its mask from start-up on.
    seams::setBundleResourcesFolder(bkftest::bundleResources());
}

void TestStartup::missingApplicationPicture()
{
    bkftest::TempDir dir;
    // Leaving the file out only has an effect while buttonicon is unloaded, hence this test's
    // first place in the class.
    const std::string resources = copyOfResources(dir, {"buttonicon.jpg"});
    bkftest::startLauncher(m_apps->path(), resources);
    // Runs the event loop briefly, so that a window opened by a queued event would show up in the
    // checks below.
    QTest::qWait(20);
    QVERIFY(!mainWindow());
    QVERIFY(OpenWindows().empty()); // no start-up window, no message either
    QVERIFY(G::cr.empty());         // start-up stopped at its first step
    QWidget *host = menuHost();
    QVERIFY(host);
    // About and Quit stay reachable: Ctrl+Q ends the event loop.
    int ended = -1;
    // Records the status in place of ending the loop. The -1 before it tells a call with status 0
    // from no call at all.
    seams::setEventLoopEnder([&](int status) { ended = status; });
    QTest::keyClick(host, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(ended, 0);
}

void TestStartup::unhandledExceptionIsReported()
{
    std::string reported;
    seams::setUnhandledExceptionHandler([&](const std::string &what) { reported = what; });
    // Using a null reference raises NilObjectException. Dispatch must pass it to the handler and
    // return, so that the test can go on.
    Dispatch([] {
        PictureRef none;
        none->Width();
    });
    // The handler refers to a local variable, so it is removed before the check, which returns
    // early on failure.
    seams::setUnhandledExceptionHandler({});
    QVERIFY(reported.find("NilObjectException") != std::string::npos);
}

// Runs the slots in declaration order, which keeps missingApplicationPicture ahead of the tests
// that load the picture.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
