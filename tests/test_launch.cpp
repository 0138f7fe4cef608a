// Launching from the main window: the three ways to launch, the permissions command, the launch
// sheet with its name, icon and placement, and how the sheet goes away.

#include "support/Icons.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"

#include "launcher/Window1.h"
#include "launcher/Window2.h"
#include "platform/qt/Widgets.h"
#include "shared/Pictures.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

Q_DECLARE_METATYPE(std::string)

namespace {

// The tests take Alpha for row 0 and the other bundle for row 1; of the two, only Alpha has an
// icon of its own.
const std::string kAlpha = "Alpha.app";
// The hex escape ends at the "t" because that is no hex digit; a letter from a to f in its place
// would be read into the escape.
const std::string kBeta = "B\xc3\xa9ta's Tool.app"; // a blank, an apostrophe and a byte beyond ASCII

// What happened, in order: shell command lines and program starts, with what the sheet showed.
struct Recorder {
    std::vector<std::string> shell;   // every line but the start-up's "mount"
    // Kept beside the two lists above and below, which cannot show how commands and starts
    // interleave.
    std::vector<std::string> events;  // "shell" and "start", in order
    std::vector<std::string> started; // executables
    bool sheetOpenAtShell = false;
    // Read inside the start call, so it holds what the sheet showed at that moment, not what it
    // showed later. It stays empty when no sheet is open.
    std::string nameAtStart;
    bool sheetVisibleAtStart = false;
    bool iconAtStart = false;

    // Both hooks keep a pointer to this recorder, so it must stay at its address for as long as
    // they are set.
    void install()
    {
        seams::setShellRunner([this](const std::string &line) {
            if (line == "mount")
                return std::string();
            shell.push_back(line);
            events.push_back("shell");
            if (_GetImplicitWindow(Window2::kClassName))
                sheetOpenAtShell = true;
            // The reply is that of a chmod that failed, so every launch recorded here also shows
            // that such output does not stop it.
            return std::string("chmod: Operation not permitted\n");
        });
        seams::setProcessStarter([this](const std::string &exe, const std::string &) {
            started.push_back(exe);
            events.push_back("start");
            if (WindowRef w = _GetImplicitWindow(Window2::kClassName)) {
                auto sheet = w.as<Window2>();
                sheetVisibleAtStart = sheet->Visible();
                nameAtStart = sheet->StaticText2->Text().bytes();
                iconAtStart = static_cast<bool>(sheet->Canvas1->Backdrop());
            }
            // Nothing is run; the launcher gets a plain true and goes on as it would after a
            // start.
            return true;
        });
    }
};

// Opens nothing: it looks up the sheet that is open now and gives null when there is none. Tests
// call it again after a step to see whether the sheet is gone.
Ref<Window2> openSheet()
{
    WindowRef w = _GetImplicitWindow(Window2::kClassName);
    return w ? w.as<Window2>() : nullptr;
}

// The point in the main window's coordinates over a row of its list.
QPoint rowPoint(const Ref<Window1> &w, int row)
{
    auto *list = static_cast<QAbstractScrollArea *>(w->ListBox1->impl().widget.data());
    // Rows are 100 pixels high and the scroll bar counts pixels: the middle of row 1 is at 1 * 100
    // + 50 = 150, or at 120 once the list is scrolled by 30. A row scrolled out of view gives a
    // point outside the viewport.
    const QPoint inViewport(60, row * 100 + 50 - list->verticalScrollBar()->value());
    return list->viewport()->mapTo(list->window(), inViewport);
}

enum class Trigger { DoubleClick, Return, Button };

// The row matters for a double-click alone, which picks its row by where it lands. Return and the
// button act on the current selection, so the caller has to set that first.
void trigger(const Ref<Window1> &w, Trigger how, int row)
{
    switch (how) {
    case Trigger::DoubleClick:
        QTest::mouseDClick(bkftest::qwindow(w), Qt::LeftButton, Qt::NoModifier, rowPoint(w, row));
        break;
    case Trigger::Return:
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
        break;
    case Trigger::Button:
        bkftest::clickControl(w, *w->PushButton1);
        break;
    }
}

// The words bash makes of the arguments of a command line.
std::vector<std::string> bashWords(const std::string &arguments)
{
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), QString::fromLatin1("printf '%s\\0' " + QByteArray::fromStdString(arguments))});
    bash.waitForFinished(10000);
    std::vector<std::string> words;
    for (const QByteArray &w : bash.readAllStandardOutput().split('\0'))
        words.push_back(w.toStdString());
    // The NUL after the last word leaves one empty piece behind it. Empty output also splits into
    // one piece, so there is something to drop even when bash did not start, and the result is
    // then an empty list.
    words.pop_back();
    return words;
}

} // namespace

// Qt Test runs the slots in the order of their declaration and in one process, so moving a test
// changes what has already been loaded when it runs.
class TestLaunch final : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and again before every row of its data, as cleanup() does
    // after it, so no folder or record carries over.
    void init();
    void cleanup();
    // First: the fallback pictures load once per process.
    void launchWithNoPictureAtAll();
    void launchesTheSelectedRow_data();
    void launchesTheSelectedRow();
    void stepsInOrder();
    void nothingWithoutSelection_data();
    void nothingWithoutSelection();
    void chmodLineIsOneWord_data();
    void chmodLineIsOneWord();
    void launchGoesAheadWhenChmodFails();
    void sheetContents();
    void sheetPlacement();
    void fallbackIcon();
    void sheetClosesByItself();
    void sheetClosesOnDeactivation();
    void deactivationWithoutSheet();
    void secondLaunchReusesSheet();
    void launchesABundleWhoseNameIsNotUtf8();
    void nothingWhenChangedSinceListing_data();
    void nothingWhenChangedSinceListing();

private:
    Ref<Window1> start(const std::string &resources = bkftest::bundleResources());
    // The file a bundle's program writes when it really runs. Any name other than Alpha's gives
    // the second bundle's file.
    std::string marker(const std::string &bundle) const
    {
        return m_dir->file(bundle == kAlpha ? "markers/alpha" : "markers/beta");
    }
    // Held by pointer so that each test gets a new folder while the test object itself lives on.
    std::unique_ptr<bkftest::TempDir> m_dir;
    std::string m_apps;
    Recorder m_rec;
};

void TestLaunch::init()
{
    m_dir = std::make_unique<bkftest::TempDir>();
    // Assigned over rather than created anew: the address that the hooks hold stays the same.
    m_rec = Recorder();
    // The scripts write their markers by redirection, which creates a file but not its folder.
    m_dir->makeFolder("markers");
    m_apps = m_dir->makeFolder("Applications");
    // The marker's presence tells which program ran, and its content tells the folder it was
    // started in.
    auto script = [this](const std::string &bundle) { return "#!/bin/sh\necho \"$PWD\" > '" + marker(bundle) + "'\n"; };
    bkftest::makeIconBundle(*m_dir, "Applications/" + kAlpha, "alpha",
                            bkftest::icnsOf({{"ic07", bkftest::pngOf(128, QColor(0, 160, 0, 255))}}), script(kAlpha));
    // No icon name and no icon data: this is the bundle that falls back to the folder picture.
    bkftest::makeIconBundle(*m_dir, "Applications/" + kBeta, "", QByteArray(), script(kBeta));
}

void TestLaunch::cleanup()
{
    // A failed check returns from a test at once, possibly with a hook still set that refers to
    // that test's local variables.
    seams::setIdentityCheckHook({});
    bkftest::stopLauncher();
    ::unsetenv("BKF_SHELL");
    // Last, when the launcher that was showing this folder has been stopped.
    m_dir.reset();
}

Ref<Window1> TestLaunch::start(const std::string &resources)
{
    seams::setTimerScale(0.01); // the start-up window
    bkftest::startLauncher(m_apps, resources);
    Ref<Window1> w = bkftest::activeMainWindow();
    // Back to full time before anything is launched: secondLaunchReusesSheet() needs the sheet's
    // 1000 ms timer to be still running after a wait of 200 ms.
    seams::setTimerScale(1.0);
    m_rec.install();
    return w;
}

void TestLaunch::launchWithNoPictureAtAll()
{
    // Resources without the fallback pictures: a bundle without an icon shows none, and still launches.
    const std::string resources = m_dir->makeFolder("Resources");
    for (const QString &name : QDir(QString::fromStdString(bkftest::bundleResources())).entryList(QDir::Files)) {
        // Matched by prefix, so every file whose name begins with either word is left out,
        // whatever follows it.
        if (!name.startsWith(QLatin1String("iconfolder")) && !name.startsWith(QLatin1String("icondocument")))
            QFile::copy(QString::fromStdString(bkftest::bundleResources()) + "/" + name,
                        QString::fromStdString(resources) + "/" + name);
    }
    Ref<Window1> w = start(resources);
    QVERIFY(w);
    w->ListBox1->ListIndex(1);
    w->LaunchApp();
    QCOMPARE(m_rec.started.size(), std::size_t(1));
    QVERIFY(openSheet());
    QVERIFY(!openSheet()->Canvas1->Backdrop());
}

void TestLaunch::launchesTheSelectedRow_data()
{
    QTest::addColumn<Trigger>("how");
    QTest::addColumn<int>("select");
    QTest::addColumn<std::string>("bundle");
    QTest::newRow("double-click on the second row") << Trigger::DoubleClick << 1 << kBeta;
    QTest::newRow("double-click on the first row") << Trigger::DoubleClick << 0 << kAlpha;
    QTest::newRow("Return with the second row selected") << Trigger::Return << 1 << kBeta;
    QTest::newRow("Launch button with the second row selected") << Trigger::Button << 1 << kBeta;
    // A selection of -1 means the test selects nothing itself: the launch has to find the first
    // row already selected.
    QTest::newRow("Return right after the list was built") << Trigger::Return << -1 << kAlpha;
    QTest::newRow("Launch button right after the list was built") << Trigger::Button << -1 << kAlpha;
}

void TestLaunch::launchesTheSelectedRow()
{
    QFETCH(Trigger, how);
    QFETCH(int, select);
    QFETCH(std::string, bundle);
    Ref<Window1> w = start();
    QVERIFY(w);
    seams::setProcessStarter({}); // the real start: the fixture's program writes its marker
    // Before a double-click the selection is left alone, so the click itself has to choose the
    // row.
    if (select >= 0 && how != Trigger::DoubleClick)
        w->ListBox1->ListIndex(select);
    trigger(w, how, select);

    const QString markerFile = QString::fromStdString(marker(bundle));
    // The shell creates the marker when it opens the redirection, before echo has written to it.
    // Waiting for existence alone could read an empty file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(markerFile) && QFileInfo(markerFile).size() > 0, 5000);
    QFile f(markerFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().trimmed().toStdString(), m_apps + "/" + bundle); // started in its bundle
    QCOMPARE(m_rec.shell.size(), std::size_t(1));
    QVERIFY(openSheet());
    const std::string other = bundle == kAlpha ? kBeta : kAlpha;
    // An absence cannot be polled for: a program started by mistake gets this long to write its
    // marker.
    QTest::qWait(100);
    QVERIFY(!QFile::exists(QString::fromStdString(marker(other))));
}

void TestLaunch::stepsInOrder()
{
    Ref<Window1> w = start();
    QVERIFY(w);
    w->ListBox1->ListIndex(0);
    bkftest::clickControl(w, *w->PushButton1);
    // The permissions first, with no sheet yet; the start last, with the sheet filled in.
    QCOMPARE(m_rec.events, (std::vector<std::string>{"shell", "start"}));
    // Both the sheet's absence here and its contents below were noted inside the hooks, so they
    // describe the moment of each step and not the state after the launch.
    QVERIFY(!m_rec.sheetOpenAtShell);
    QVERIFY(m_rec.sheetVisibleAtStart);
    QCOMPARE(m_rec.nameAtStart, std::string("Alpha"));
    QVERIFY(m_rec.iconAtStart);
    QCOMPARE(m_rec.started, std::vector<std::string>{m_apps + "/" + kAlpha + "/Contents/MacOS/app"});
}

// A double-click on a filled list has no row here, as it would select the row it hits.
void TestLaunch::nothingWithoutSelection_data()
{
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<Trigger>("how");
    QTest::newRow("empty list, Return") << true << Trigger::Return;
    QTest::newRow("empty list, Launch button") << true << Trigger::Button;
    QTest::newRow("empty list, double-click") << true << Trigger::DoubleClick;
    QTest::newRow("no row selected, Return") << false << Trigger::Return;
    QTest::newRow("no row selected, Launch button") << false << Trigger::Button;
}

void TestLaunch::nothingWithoutSelection()
{
    QFETCH(bool, emptyList);
    QFETCH(Trigger, how);
    if (emptyList) {
        // A folder with at most one item gives an empty list.
        QDir(QString::fromStdString(m_apps + "/" + kBeta)).removeRecursively();
    }
    Ref<Window1> w = start();
    QVERIFY(w);
    QCOMPARE(w->ListBox1->ListCount(), emptyList ? 0 : 2);
    // The list comes up with its first row selected, so the selection has to be taken away.
    if (!emptyList)
        w->ListBox1->ListIndex(-1);
    // The row is used by the double-click alone; on the empty list it gives the point 50 pixels
    // down, where no row is drawn.
    trigger(w, how, 0);
    // Lets events that are still queued run, so a late launch would show up below.
    QTest::qWait(20);
    QVERIFY(m_rec.shell.empty());
    QVERIFY(m_rec.started.empty());
    QVERIFY(!openSheet());
}

void TestLaunch::chmodLineIsOneWord_data()
{
    QTest::addColumn<std::string>("name");
    QTest::newRow("blanks and an apostrophe, UTF-8") << kBeta;
    // Unquoted, these characters would run commands, open a quote, pipe or redirect, so the name
    // comes back whole only if each of them is quoted.
    QTest::newRow("shell syntax") << std::string("$(touch x); `id` \"a\" \\ | & >y.app");
    QTest::newRow("line break") << std::string("two\nlines.app");
    QTest::newRow("bytes that are not UTF-8") << std::string("\xff\xfe\x80.app");
}

void TestLaunch::chmodLineIsOneWord()
{
    QFETCH(std::string, name);
    // The second bundle is there from init(), and mkdir() would fail on it.
    if (name != kBeta) // made byte for byte: Qt's file names are Unicode
        QVERIFY(::mkdir((m_apps + "/" + name).c_str(), 0755) == 0);
    Ref<Window1> w = start();
    QVERIFY(w);
    // The position depends on how the name sorts, so the row is found by comparing bytes. If it
    // stays -1 the test ends before that value could clear the selection.
    int row = -1;
    for (int i = 0; i < w->apps.Count(); ++i) {
        if (w->apps(i)->Name().bytes() == name)
            row = i;
    }
    QVERIFY(row >= 0);
    w->ListBox1->ListIndex(row);
    w->PushButton1->Push();
    QCOMPARE(m_rec.shell.size(), std::size_t(1));
    const std::string line = m_rec.shell[0];
    const std::string prefix = "sudo chmod -R 777 ";
    QCOMPARE(line.substr(0, prefix.size()), prefix);
    const std::vector<std::string> words = bashWords(line.substr(prefix.size()));
    // Checked before words[0] is read, since bash gives no words at all when it cannot parse the
    // line.
    QCOMPARE(words.size(), std::size_t(1));
    // The path is expected with a slash at its end, and with the name's own bytes:
    // "two\nlines.app" has to come back with its line break.
    QCOMPARE(words[0], m_apps + "/" + name + "/");
}

void TestLaunch::launchGoesAheadWhenChmodFails()
{
    // The real shell path, through a program in place of bash that fails every command.
    const std::string log = m_dir->file("shell.log");
    // Like bash -c, this program finds the command line in its second argument; it logs the line
    // and fails.
    const std::string shell =
        m_dir->writeFile("failing-shell", "#!/bin/sh\nprintf '%s\\n' \"$2\" >> '" + log + "'\nexit 1\n");
    ::chmod(shell.c_str(), 0755);
    Ref<Window1> w = start();
    QVERIFY(w);
    // Only the shell goes back to the real path. Program starts are still recorded and nothing is
    // run.
    seams::setShellRunner({});
    ::setenv("BKF_SHELL", shell.c_str(), 1);
    w->ListBox1->ListIndex(0);
    QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
    QCOMPARE(m_rec.started.size(), std::size_t(1));
    QVERIFY(openSheet());
    QFile f(QString::fromStdString(log));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The path is quoted in bash's $'...' form and is absolute, so a slash follows the opening
    // quote.
    QVERIFY(f.readAll().startsWith("sudo chmod -R 777 $'/"));
}

void TestLaunch::sheetContents()
{
    Ref<Window1> w = start();
    QVERIFY(w);
    w->ListBox1->ListIndex(0);
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->Width(), 300);
    QCOMPARE(sheet->Height(), 200);
    QCOMPARE(sheet->Title().bytes(), std::string("Untitled"));
    QCOMPARE(sheet->StaticText1->Text().bytes(), std::string("Launching"));
    QCOMPARE(sheet->StaticText2->Text().bytes(), std::string("Alpha"));
    QCOMPARE(sheet->Timer1->Mode(), Timer::ModeMultiple);
    QCOMPARE(sheet->Timer1->Period(), 1000);

    // The icon fills the 128-pixel canvas centred across the sheet.
    QCOMPARE(sheet->Canvas1->Left() + sheet->Canvas1->Width() / 2, 150);
    // Half of the sheet's 300 pixels is 150, so a canvas of 128 has to begin at 86.
    QCOMPARE(sheet->Canvas1->Width(), 128);
    QCOMPARE(sheet->Canvas1->Height(), 128);
    const QImage canvas = bkftest::toImage(sheet->Canvas1->Render());
    // Two opposite corners, one pixel in, and the centre: an icon drawn smaller or shifted would
    // miss one of them.
    for (const QPoint p : {QPoint(1, 1), QPoint(64, 64), QPoint(126, 126)})
        QVERIFY2(bkftest::colourNear(canvas, p.x(), p.y(), QColor(0, 160, 0)), qPrintable(canvas.pixelColor(p).name()));

    // Both labels are drawn centred: the ink of each lies around the middle of its 260 pixels.
    for (const Ref<StaticText> &label : {sheet->StaticText1, sheet->StaticText2}) {
        const QImage text = bkftest::toImage(label->Render());
        // Start values that no ink leaves as they are: right then stays below left and the check
        // after the loops fails.
        int left = text.width(), right = -1;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                if (qGray(text.pixel(x, y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right > left);
        // Ink from 60 to 201 has its middle at 261 / 2 = 130 and passes; text set flush left, from
        // 0 to 80, has it at 40 and fails.
        QVERIFY2(std::abs((left + right) / 2 - 130) <= 3, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    }
}

void TestLaunch::sheetPlacement()
{
    Ref<Window1> w = start();
    QVERIFY(w);
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    QWidget *sheetWidget = sheet->impl().widget;
    QWidget *mainWidget = w->impl().widget;
    // Asked of the main window's widget, not of the sheet.
    QVERIFY(w->impl().widget->hasOpenSheet()); // the sheet holds the window's input
    QCOMPARE(sheetWidget->parentWidget(), mainWidget);
    QVERIFY(sheetWidget->isVisible());
    const QRect s = sheetWidget->geometry();
    const QRect m = mainWidget->geometry();
    // Within the width of a window frame: the desktop places frames, the checks see client areas.
    const int frame = sheetWidget->frameGeometry().width() - s.width();
    QVERIFY2(std::abs(s.center().x() - m.center().x()) <= frame + 1,
             qPrintable(QStringLiteral("sheet %1, main %2").arg(s.center().x()).arg(m.center().x())));
    // The sheet has to hang from the top edge of the list, so both are compared in screen
    // coordinates.
    const QPoint listTop = w->ListBox1->impl().widget->mapToGlobal(QPoint(0, 0));
    QVERIFY2(std::abs(s.top() - listTop.y()) <= frame + 1,
             qPrintable(QStringLiteral("sheet %1, list %2").arg(s.top()).arg(listTop.y())));
}

void TestLaunch::fallbackIcon()
{
    // The second bundle has no icon: the folder picture stands in, through its mask.
    Ref<Window1> w = start();
    QVERIFY(w);
    w->ListBox1->ListIndex(1);
    w->LaunchApp();
    QCOMPARE(m_rec.started.size(), std::size_t(1));
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    const PictureRef shown = sheet->Canvas1->Backdrop();
    QVERIFY(shown && shown->HasMask());
    const PictureRef folder = iconfolder();
    const PictureRef folderMask = iconfoldermask();
    QVERIFY(folder && folderMask);
    const QImage a = bkftest::toImage(shown), b = bkftest::toImage(folder);
    const QImage am = bkftest::toImage(shown->Mask(false)), bm = bkftest::toImage(folderMask);
    // Samples at 4, 24 and so on up to 124, seven each way, which takes in the edges of the shape
    // as well as its middle.
    for (int y = 4; y < 128; y += 20)
        for (int x = 4; x < 128; x += 20) {
            QVERIFY(bkftest::colourNear(a, x, y, b.pixelColor(x, y)));
            // The mask is compared on its own, since a picture with the right colours could still
            // carry a wrong mask.
            QVERIFY(bkftest::colourNear(am, x, y, bm.pixelColor(x, y)));
        }
}

void TestLaunch::sheetClosesByItself()
{
    Ref<Window1> w = start();
    QVERIFY(w);
    // Has to follow start(), which sets the scale back to 1, and come before the launch that
    // starts the sheet's timer.
    seams::setTimerScale(0.1);
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet && sheet->IsOpen());
    // The reference held here keeps the sheet's object alive, so it can still be asked after it
    // has closed.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->IsOpen(), 3000);
    QVERIFY(!openSheet());
    QVERIFY(w->IsOpen());
}

void TestLaunch::sheetClosesOnDeactivation()
{
    Ref<Window1> w = start();
    QVERIFY(w);
    w->LaunchApp();
    Ref<Window2> sheet = openSheet();
    QVERIFY(sheet);
    seams::raiseApplicationDeactivate();
    // Checked without running the event loop: the sheet has to close within the call that reports
    // the deactivation.
    QVERIFY(!sheet->IsOpen());
    QVERIFY(!openSheet());
    QVERIFY(w->IsOpen());
}

void TestLaunch::deactivationWithoutSheet()
{
    Ref<Window1> w = start();
    QVERIFY(w);
    // Looking for a sheet to close must not create one, so the number of windows has to stay the
    // same.
    const std::size_t windows = OpenWindows().size();
    seams::raiseApplicationDeactivate();
    QTest::qWait(20);
    QVERIFY(!openSheet());
    QCOMPARE(OpenWindows().size(), windows);
    QVERIFY(m_rec.shell.empty());
}

void TestLaunch::secondLaunchReusesSheet()
{
    Ref<Window1> w = start();
    QVERIFY(w);
    w->ListBox1->ListIndex(0);
    w->LaunchApp();
    Ref<Window2> first = openSheet();
    QVERIFY(first);
    // Uses up part of the timer's second, so that a restart would show in the time left.
    QTest::qWait(200);
    w->ListBox1->ListIndex(1);
    w->LaunchApp();
    Ref<Window2> second = openSheet();
    QVERIFY(second == first);
    QCOMPARE(second->StaticText2->Text().bytes(), std::string("B\xc3\xa9ta's Tool"));
    // The icon was replaced (by the folder picture), and the timer went on from the first launch.
    const QImage canvas = bkftest::toImage(second->Canvas1->Render());
    QVERIFY(!bkftest::colourNear(canvas, 64, 64, QColor(0, 160, 0), 30));
    const int remaining = second->Timer1->impl().timer->remainingTime();
    // After the wait about 800 ms are left; a timer restarted by the second launch would show
    // nearly 1000. The lower bound catches a stopped timer, for which Qt reports -1.
    QVERIFY2(remaining >= 0 && remaining < 900, qPrintable(QString::number(remaining)));
    QCOMPARE(m_rec.started.size(), std::size_t(2));
}

void TestLaunch::launchesABundleWhoseNameIsNotUtf8()
{
    // "D\xe9lta.app", a Latin-1 byte: made byte for byte, as Qt's file names are Unicode. Its
    // program records the folder it was started in.
    const std::string bundle = m_apps + "/D\xe9lta.app";
    const std::string marker = m_dir->file("markers/delta");
    // Parents come before children, as mkdir() makes one level at a time.
    for (const std::string &folder : {bundle, bundle + "/Contents", bundle + "/Contents/MacOS"})
        QVERIFY(::mkdir(folder.c_str(), 0755) == 0);
    // Takes the path as raw bytes. The mode applies when the file is created, and 0755 is what
    // makes the program below executable. A short write counts as a failure.
    auto write = [](const std::string &path, const std::string &bytes, mode_t mode) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        return fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
               ::close(fd) == 0;
    };
    QVERIFY(write(bundle + "/Contents/Info.plist",
                  "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>CFBundleExecutable</key>\n"
                  "\t<string>app</string>\n</dict>\n</plist>\n",
                  0644));
    // The program writes to a temporary name and then renames it, so the marker appears complete
    // and waiting for its existence is enough. printf adds no line end, so the content can be
    // compared as it is.
    QVERIFY(write(bundle + "/Contents/MacOS/app",
                  "#!/bin/sh\nprintf '%s' \"$PWD\" > '" + marker + ".tmp'\nmv '" + marker + ".tmp' '" + marker + "'\n",
                  0755));
    Ref<Window1> w = start();
    QVERIFY(w);
    seams::setProcessStarter({}); // the real start
    int row = -1;
    for (int i = 0; i < w->apps.Count(); ++i) {
        if (w->apps(i)->Name().bytes() == "D\xe9lta.app")
            row = i;
    }
    QVERIFY(row >= 0);
    w->ListBox1->ListIndex(row);
    QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
    QCOMPARE(m_rec.shell.size(), std::size_t(1));
    QCOMPARE(bashWords(m_rec.shell[0].substr(std::string("sudo chmod -R 777 ").size())),
             std::vector<std::string>{bundle + "/"});
    QTRY_VERIFY_WITH_TIMEOUT(::access(marker.c_str(), F_OK) == 0, 5000);
    std::string recorded;
    if (FILE *f = std::fopen(marker.c_str(), "rb")) {
        char buf[4096];
        // Takes as many bytes as were read, with no terminator needed; a path beyond 4096 bytes
        // would be cut.
        recorded.assign(buf, std::fread(buf, 1, sizeof buf, f));
        std::fclose(f);
    }
    QCOMPARE(recorded, bundle);
}

void TestLaunch::nothingWhenChangedSinceListing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("swapped for a link") << "link";
    QTest::newRow("deleted") << "delete";
    QTest::newRow("renamed away") << "rename";
}

void TestLaunch::nothingWhenChangedSinceListing()
{
    // The selected bundle changes after the list was built, right before the launch looks at it:
    // no permissions command, no sheet, no start.
    QFETCH(QString, change);
    // A real folder outside the listed one, so that the link put in the bundle's place leads
    // somewhere that exists.
    const std::string victim = m_dir->makeFolder("victim");
    Ref<Window1> w = start();
    QVERIFY(w);
    w->ListBox1->ListIndex(0);
    const std::string alpha = m_apps + "/" + kAlpha;
    // The change is made from inside the launch, after the key press, so the list still shows the
    // old entry. The hook refers to local variables and is cleared below before they go.
    seams::setIdentityCheckHook([&](const std::string &) {
        // The original is moved out of the listed folder first; the link then has the same path,
        // so checking that the path exists would not notice the swap.
        if (change == "link")
            QVERIFY(::rename(alpha.c_str(), m_dir->file("moved").c_str()) == 0 &&
                    ::symlink(victim.c_str(), alpha.c_str()) == 0);
        else if (change == "delete")
            QVERIFY(QDir(QString::fromStdString(alpha)).removeRecursively());
        else
            QVERIFY(::rename(alpha.c_str(), (m_apps + "/Gamma.app").c_str()) == 0);
    });
    QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
    // Gives a delayed sheet or start the chance to appear before their absence is checked.
    QTest::qWait(20);
    QVERIFY(m_rec.shell.empty());
    QVERIFY(m_rec.started.empty());
    QVERIFY(!openSheet());

    // Unchanged, the other bundle launches as before.
    seams::setIdentityCheckHook({});
    // The list has not been rebuilt, so the second bundle is still row 1.
    w->ListBox1->ListIndex(1);
    QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
    // One entry in each list: the refused launch before it left nothing behind.
    QCOMPARE(m_rec.shell.size(), std::size_t(1));
    QCOMPARE(m_rec.started.size(), std::size_t(1));
}

QTEST_MAIN(TestLaunch)
#include "test_launch.moc"
