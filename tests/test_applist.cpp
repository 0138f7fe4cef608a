// The main window's list of applications: the filter, the order, the rebuild at each activation,
// the shading of alternate rows, the layout as the window is resized, and awkward folders.

#include "support/TestSupport.h"

#include "launcher/Window1.h"
#include "platform/qt/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

Ref<Window1> mainWindow()
{
    return bkftest::activeMainWindow();
}

// Reads the names from apps, not from the list box, whose cells hold no text.
std::vector<std::string> listedNames(const Ref<Window1> &w)
{
    std::vector<std::string> names;
    for (const FolderItemRef &item : w->apps)
        names.push_back(item->Name().bytes());
    return names;
}

// Makes another window active and then the main window again, as when the user comes back.
void reactivate(const Ref<Window1> &w)
{
    // Lives only for this call; by the time it is destroyed the main window has been waited for
    // and is active again.
    QWidget other;
    other.resize(50, 50);
    other.show();
    other.activateWindow();
    // The other window must really have become active first, or activating the main window would
    // change nothing and no rebuild would follow. A failed check leaves only this helper; the
    // calling test goes on, already marked as failed.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w->impl().widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->impl().widget));
}

} // namespace

// QTest calls init before and cleanup after each test function, and for each row of a data-driven
// one, so every run has its own folder and its own launcher start. The slots ending in _data only
// supply rows to the function of the same name.
class TestAppList final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filterAndOrder();
    void folderWithOneEntryIsEmpty();
    void unusableFolders_data();
    void unusableFolders();
    void awkwardNames();
    void rebuildOnActivation();
    void folderChangingDuringRebuild();
    void shading();
    void layoutFollowsSize_data();
    void layoutFollowsSize();

private:
    std::unique_ptr<bkftest::TempDir> m_dir;
};

void TestAppList::init()
{
    m_dir = std::make_unique<bkftest::TempDir>();
    // Needed before each test, since stopLauncher in cleanup puts the scale back to 1.0.
    seams::setTimerScale(0.01);
}

void TestAppList::cleanup()
{
    // cleanup also runs after a failed or skipped test, so teardown belongs here and not at the
    // end of the tests. The launcher stops before its folder is deleted.
    bkftest::stopLauncher();
    m_dir.reset();
}

void TestAppList::filterAndOrder()
{
    const bkftest::TempDir &d = *m_dir;
    const std::string apps = d.makeFolder("Applications");
    d.makeBundle("Applications/Zebra.app");
    d.makeBundle("Applications/alpha.app");
    d.makeBundle("Applications/BKF Launcher.app"); // the launcher's own bundle is never listed
    d.makeBundle("Applications/.app");             // a name that is nothing but the suffix
    d.makeBundle("Applications/Loud.APP");         // the default comparison ignores case
    d.makeFolder("Applications/Utilities");
    d.makeBundle("Applications/Utilities/Inner.app"); // sub-folders are not entered
    // The file type alone qualifies this one: it has no suffix but is listed for its type "APPL",
    // while Notes.txt with "TEXT" is not.
    const std::string tool = d.writeFile("Applications/Tool", "#!/bin/sh\n");
    QVERIFY(bkftest::setFinderInfo(tool, "APPL"));
    const std::string text = d.writeFile("Applications/Notes.txt", "text");
    QVERIFY(bkftest::setFinderInfo(text, "TEXT"));
    // The suffix includes its dot, so a file called just "app" does not match.
    d.writeFile("Applications/app", "no suffix");
    // An alias to an application elsewhere is listed as the application it points to.
    const std::string real = d.makeBundle("Elsewhere/Real.app");
    QVERIFY(::symlink(real.c_str(), d.file("Applications/Alias.app").c_str()) == 0);
    // Links that lead nowhere give no item and are skipped.
    QVERIFY(::symlink("/nonexistent/Gone.app", d.file("Applications/Gone.app").c_str()) == 0);
    // This link points to itself, so resolving it can never reach a file.
    QVERIFY(::symlink(d.file("Applications/Loop.app").c_str(), d.file("Applications/Loop.app").c_str()) == 0);

    bkftest::startLauncher(apps);
    Ref<Window1> w = mainWindow();
    QVERIFY(w);
    // Folder order (by name, bytes), the alias already resolved to its target's name.
    const std::vector<std::string> expected{".app", "Real.app", "Loud.APP", "Tool", "Zebra.app", "alpha.app"};
    // Capitals sort before small letters in byte order, so "Zebra.app" precedes "alpha.app".
    // Real.app stands second because its place comes from the link's name, Alias.app; by its own
    // name it would follow Loud.APP.
    QCOMPARE(listedNames(w), expected);
    // Row n of the list box stands for apps(n), so the two counts must agree.
    QCOMPARE(w->ListBox1->ListCount(), w->apps.Count());
    QCOMPARE(w->ListBox1->ListIndex(), 0);
    // The item holds the target's path, not that of the link in the folder.
    QCOMPARE(w->apps(1)->UnixPath().bytes(), real);
    for (int i = 0; i < w->ListBox1->ListCount(); ++i)
        QCOMPARE(w->ListBox1->Cell(i, 0).bytes(), std::string());
}

void TestAppList::folderWithOneEntryIsEmpty()
{
    const std::string apps = m_dir->makeFolder("Applications");
    m_dir->makeBundle("Applications/Only.app");
    bkftest::startLauncher(apps);
    Ref<Window1> w = mainWindow();
    // The single entry is an application and is still not shown: a folder with one entry is
    // treated like an empty one, with no row and no selection.
    QCOMPARE(w->ListBox1->ListCount(), 0);
    QCOMPARE(w->apps.Count(), 0);
    QCOMPARE(w->ListBox1->ListIndex(), -1);
    // A second entry, even one that is no application, makes the folder count.
    m_dir->writeFile("Applications/readme", "x");
    // The new file has no effect until the list is rebuilt, which happens when the window becomes
    // active.
    reactivate(w);
    // Two entries now pass the count, but the filter drops "readme", which leaves one row.
    QCOMPARE(listedNames(w), std::vector<std::string>{"Only.app"});
}

void TestAppList::unusableFolders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a plain file") << "file";
    QTest::newRow("no application in it") << "noapps";
    QTest::newRow("unreadable") << "unreadable";
}

void TestAppList::unusableFolders()
{
    QFETCH(QString, kind);
    // For "missing" no branch below applies, so this path is passed on without anything being made
    // there.
    std::string apps = m_dir->file("Applications");
    if (kind == "file") {
        apps = m_dir->writeFile("Applications", "not a folder");
    } else if (kind == "noapps") {
        // Two files, so that the empty list comes from the filter and not from the rule about a
        // single entry.
        m_dir->writeFile("Applications/a.txt", "x");
        m_dir->writeFile("Applications/b.txt", "x");
    } else if (kind == "unreadable") {
        // Two bundles, so the list would have rows if the folder could be read.
        m_dir->makeBundle("Applications/A.app");
        m_dir->makeBundle("Applications/B.app");
        ::chmod(apps.c_str(), 0);
        // Permission bits do not bind root. The mode is put back before the skip, which leaves the
        // function at once.
        if (::geteuid() == 0) {
            ::chmod(apps.c_str(), 0755);
            QSKIP("running as root: permission bits do not stop reading a folder");
        }
    }
    bkftest::startLauncher(apps);
    Ref<Window1> w = mainWindow();
    QVERIFY(w);
    // All four kinds must end alike: a window that opens, with no rows, no items and no selection.
    QCOMPARE(w->ListBox1->ListCount(), 0);
    QCOMPARE(w->apps.Count(), 0);
    QCOMPARE(w->ListBox1->ListIndex(), -1);
    ::chmod(apps.c_str(), 0755);
}

void TestAppList::awkwardNames()
{
    const std::string apps = m_dir->makeFolder("Applications");
    const std::vector<std::string> names{"with blanks.app",
                                         "it's \"quoted\".app",
                                         "line\nbreak.app",
                                         std::string("bad \xFF\xFE bytes.app"),
                                         std::string(251, 'n') +
                                             ".app", // 255 bytes, the longest name a folder can hold
                                         "$(touch x); `rm`.app"};
    // A bare folder with the suffix is enough to be listed; these have no Info.plist and no
    // executable.
    for (const std::string &n : names)
        QVERIFY(::mkdir((apps + "/" + n).c_str(), 0755) == 0); // bytes as they are, not through Qt
    bkftest::startLauncher(apps);
    Ref<Window1> w = mainWindow();
    std::vector<std::string> sorted = names;
    // std::string compares its characters as unsigned bytes, the same order the list uses, so
    // "$(touch x)..." comes first and "with blanks.app" last.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(listedNames(w), sorted);
    QCOMPARE(w->ListBox1->ListCount(), static_cast<int>(names.size()));
    // Every row paints without trouble.
    for (int i = 0; i < w->ListBox1->ListCount(); ++i)
        QVERIFY(w->ListBox1->RenderRow(i));
}

void TestAppList::rebuildOnActivation()
{
    const std::string apps = m_dir->makeFolder("Applications");
    m_dir->makeBundle("Applications/B.app");
    m_dir->makeBundle("Applications/C.app");
    bkftest::startLauncher(apps);
    Ref<Window1> w = mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->impl().widget));
    // Selects C.app, the second of two rows, so that a selection kept across the rebuild would
    // show.
    w->ListBox1->ListIndex(1);
    m_dir->makeBundle("Applications/A.app");
    reactivate(w);
    QCOMPARE(listedNames(w), (std::vector<std::string>{"A.app", "B.app", "C.app"}));
    // The rebuild selects the first row anew: the selection neither stays at row 1 nor follows
    // C.app, which is now row 2.
    QCOMPARE(w->ListBox1->ListIndex(), 0);
}

void TestAppList::folderChangingDuringRebuild()
{
    const std::string apps = m_dir->makeFolder("Applications");
    // Gives App100 to App499. With three digits throughout, byte order and number order are the
    // same.
    for (int i = 0; i < 400; ++i)
        m_dir->makeBundle("Applications/App" + std::to_string(100 + i) + ".app");
    bkftest::startLauncher(apps);
    Ref<Window1> w = mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->impl().widget));

    // At every yield of the rebuild the rows match apps; meanwhile entries vanish and appear.
    int yields = 0;
    // Once false it stays false, so a mismatch at a single tick fails the test even if later ticks
    // agree.
    bool consistent = true;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++yields;
        consistent = consistent && w->ListBox1->ListCount() == w->apps.Count();
        if (yields == 1) {
            // The two removed bundles are the last in order, and the new App000 sorts before all
            // others, so both ends of the folder change.
            QDir(QString::fromStdString(m_dir->file("Applications/App499.app"))).removeRecursively();
            QDir(QString::fromStdString(m_dir->file("Applications/App498.app"))).removeRecursively();
            m_dir->makeBundle("Applications/App000.app");
        }
    });
    ticker.start(0);
    QTest::qWait(5); // the yields serve the queue once a millisecond
    // Calls the handler directly, so the rebuild runs inside this call and needs no change of
    // active window.
    w->Event_Activate();
    ticker.stop();
    QVERIFY(yields >= 1); // the rebuild yields to the platform as it goes
    QVERIFY(consistent);
    // The test fixes no number of rows; what must hold is that rows and items still match and that
    // no item is null.
    QCOMPARE(w->ListBox1->ListCount(), w->apps.Count());
    for (const FolderItemRef &item : w->apps)
        QVERIFY(item);
}

void TestAppList::shading()
{
    const std::string apps = m_dir->makeFolder("Applications");
    for (const char *n : {"A.app", "B.app", "C.app"})
        m_dir->makeBundle(std::string("Applications/") + n);
    bkftest::startLauncher(apps);
    Ref<Window1> w = mainWindow();
    // Clears the selection, because the highlight on a selected row would hide the shading being
    // checked.
    w->ListBox1->ListIndex(-1);
    for (int row = 0; row < 3; ++row) {
        const QImage image = bkftest::toImage(w->ListBox1->RenderRow(row));
        // The height matters to the points below: in a row of 100 pixels, y = 1 and y = 98 each
        // lie one pixel in from an edge.
        QCOMPARE(image.height(), 100);
        // Rows 0 and 2 are grey and row 1 is white. The comparison below uses tolerance 0, so the
        // colours must be exact.
        const QColor expected = row % 2 == 0 ? QColor(230, 230, 230) : QColor(Qt::white);
        // The corners lie outside anything an entry draws.
        for (const QPoint p : {QPoint(image.width() - 2, 1), QPoint(image.width() - 2, 98)}) {
            if (!bkftest::colourNear(image, p.x(), p.y(), expected, 0))
                QFAIL(qPrintable(QStringLiteral("row %1 at (%2, %3): saved %4")
                                     .arg(row)
                                     .arg(p.x())
                                     .arg(p.y())
                                     .arg(bkftest::saveForInspection(image, QStringLiteral("row%1").arg(row)))));
        }
    }
    // The selected row gets the list's highlight over its shading.
    w->ListBox1->ListIndex(0);
    const QImage selected = bkftest::toImage(w->ListBox1->RenderRow(0));
    // Passes only when at least one channel is more than 3 away from the grey of the unselected
    // row.
    QVERIFY(!bkftest::colourNear(selected, selected.width() - 2, 1, QColor(230, 230, 230), 3));
}

void TestAppList::layoutFollowsSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("as made") << 530 << 500;
    QTest::newRow("smallest") << 530 << 200;
    QTest::newRow("wider") << 730 << 500;
    QTest::newRow("larger") << 900 << 760;
}

void TestAppList::layoutFollowsSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const std::string apps = m_dir->makeFolder("Applications");
    // The folder is left empty, since the positions checked here depend only on the window's size.
    bkftest::startLauncher(apps);
    Ref<Window1> w = mainWindow();
    w->Width(width);
    w->Height(height);
    // A resize may take effect only after events have been handled, so these checks retry until
    // the size has arrived.
    QTRY_COMPARE(w->Width(), width);
    QTRY_COMPARE(w->Height(), height);
    // Generic, because the list box, the canvases and the button are different types with the same
    // four accessors.
    auto rect = [](const auto &c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
    // At 530 x 500 the list is 380 high, Canvas2 covers 380 to 430, the button 440 to 460 and
    // Canvas1 472 to 500. At height 200 the list shrinks to 80 while the parts below keep their
    // heights.
    QCOMPARE(rect(w->ListBox1), QRect(0, 0, width, height - 120));
    QCOMPARE(rect(w->Canvas2), QRect(0, height - 120, width, 50));
    // Keeps 165 free on either side, so the button's width follows the window: 200 at a width of
    // 530, 400 at 730.
    QCOMPARE(rect(w->PushButton1), QRect(165, height - 60, width - 330, 20));
    QCOMPARE(rect(w->Canvas1), QRect(0, height - 28, width, 28));
}

// Supplies main() with the QApplication that startLauncher expects to be running already.
QTEST_MAIN(TestAppList)
#include "test_applist.moc"
