// The start-up and About window: what it shows, the ways it closes, the Control+Shift gesture and
// its Save dialog, and start-up waiting for it.

#include "support/ModalDriver.h"
#include "support/TestSupport.h"

#include "app/App.h"
#include "launcher/Window1.h"
#include "platform/ui/SaveAsDialog.h"
#include "shared/CopyrightModule.h"
#include "shared/gBrackenfoldGlobals1.h"
#include "shared/gStartupWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTest>

using namespace platform;

namespace {

// The tests dereference the result without checking it, so pass only a window known to be a
// gStartupWindow, such as the one whenWindowActive hands over for that class name.
Ref<gStartupWindow> startupOf(const WindowRef &w)
{
    return w.as<gStartupWindow>();
}

// A failing QVERIFY in here marks the running test as failed but returns only from this helper, so
// the caller carries on. JPEG stays lossy even at quality 100, which is why the colours are later
// compared with a tolerance of 6 instead of exactly.
void saveSolid(const bkftest::TempDir &dir, const char *name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QString::fromStdString(dir.file(name));
    // Clears away the copy that initTestCase may already have made under this name, since
    // QFile::copy also carries over the permissions of the source.
    QFile::remove(path);
    QVERIFY(image.save(path, "JPG", 100));
}

// Each value needs a row in closesAtOnce_data and a case in the switch of closesAtOnce. A value
// with a row but no case would send no event, and the test would then fail on its time limit.
enum class Close { Letter, Return, Escape, Space, ClickEmpty, ClickPicture, ClickLabel, FileClose, CloseBox };

// Watches for Save dialogs while the start-up window is up; answers each one at once.
struct SaveDialogWatch {
    // Counts the dialogs answered. The other fields describe the last one and keep these defaults
    // when none appeared, so check this count before reading them.
    int shown = 0;
    bool startupOpenMeanwhile = false;
    QString accept, reject, chosenName, directory;
    QStringList filters;
    bool nonNative = false;
    bool saveMode = false;
};

// An empty saveTo cancels the dialog, anything else is chosen and accepted. The lambda keeps a
// reference to watch but its own copy of saveTo, so watch must outlive poll. The callers ensure
// this by declaring watch first, as locals are destroyed in reverse order.
void watchSaveDialogs(SaveDialogWatch &watch, const QString &saveTo, QTimer &poll)
{
    // The caller is blocked inside a modal call while the dialog is up, so the answer has to come
    // from a timer that fires in that call's event loop.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&watch, saveTo] {
        // The start-up window is modal too and can be the active modal widget here. The cast gives
        // null for it, and the tick is then ignored.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++watch.shown;
        watch.startupOpenMeanwhile = static_cast<bool>(_GetImplicitWindow(gStartupWindow::kClassName));
        watch.accept = dialog->labelText(QFileDialog::Accept);
        watch.reject = dialog->labelText(QFileDialog::Reject);
        watch.filters = dialog->mimeTypeFilters();
        // value(0) gives an empty string when nothing is selected, where indexing an empty list
        // would be invalid.
        watch.chosenName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        watch.directory = dialog->directory().absolutePath();
        watch.nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
        watch.saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
        if (saveTo.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(saveTo);
            // QFileDialog declares accept() as protected, while QDialog has it public. The call
            // through the base is still virtual, so the file dialog's own checks and closing run.
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    poll.start(5);
}

} // namespace

// Lets Close travel through the QVariant behind addColumn and QFETCH. The macro has to stand at
// global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Close)

class TestStartupWindow final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before all tests, while init and cleanup run around each test and
    // around each data row again.
    void initTestCase();
    void init();
    void cleanup();
    void showsPicturesAndTexts();
    void closesAfterItsPeriod();
    // Qt Test pairs a test with its rows by name: the function with the _data suffix runs first
    // and fills the table. Renaming one without the other would leave the test without its rows.
    void closesAtOnce_data();
    void closesAtOnce();
    void handlersReportNotHandled();
    void aboutWhileOpenReusesIt();
    void aboutAfterCloseMakesNewWindow();
    void gesture_data();
    void gesture();
    void startUpWaitsForIt();
    void saveDialogAnswer_data();
    void saveDialogAnswer();

private:
    // Filled once by initTestCase and shared by the tests, so a test that changed a file in it
    // would affect those that run later.
    bkftest::TempDir m_resources;
};

void TestStartupWindow::initTestCase()
{
    // The bundle's resources with plain pictures: a red application picture whose right half is
    // masked out, a green and a blue badge.
    const QDir source(QString::fromStdString(bkftest::bundleResources()));
    // Only top-level files are copied, subfolders are not. QFile::copy never overwrites, so the
    // plain pictures have to be written after this loop.
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), QString::fromStdString(m_resources.file(name.toStdString())));
    saveSolid(m_resources, "buttonicon.jpg", {128, 128}, QColor(220, 0, 0));
    QImage mask(128, 128, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // Black (x from 0 to 63) keeps the picture and white (64 to 127) hides it. The edge at 64
    // falls on a JPEG block boundary, so compression hardly smears one half into the other.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    QFile::remove(QString::fromStdString(m_resources.file("buttoniconmask.jpg")));
    QVERIFY(mask.save(QString::fromStdString(m_resources.file("buttoniconmask.jpg")), "JPG", 100));
    saveSolid(m_resources, "iconmac.jpg", {95, 128}, QColor(0, 200, 0));
    saveSolid(m_resources, "iconuniversal.jpg", {95, 128}, QColor(0, 0, 220));
}

// The seams are set before StartupRoutine runs, so anything it looks up already sees the test's
// resources and language.
void TestStartupWindow::init()
{
    seams::setBundleResourcesFolder(m_resources.path());
    seams::setLanguage("en");
    seams::setTimerScale(1.0);
    // Pins both keys as released, so that a key really held down on the test machine cannot start
    // the gesture.
    seams::setModifierKeys(seams::ModifierKeys{false, false});
    _RunFrameworkInitialization(StartupRoutine); // the application object, its menu bar and About
}

// Runs after a failed test as well, so windows or settings left by an early return do not reach
// the next test. The bundle folder and language are not reset because init sets them again.
void TestStartupWindow::cleanup()
{
    forgetAllWindowsForTests();
    ReleaseModuleObjects();
    _RuntimeRegisterAppObject(nullptr);
    // An empty optional removes the override, whereas a ModifierKeys value with both flags false
    // would keep the keys pinned as released.
    seams::setModifierKeys(std::nullopt);
    seams::setTimerScale(1.0);
}

void TestStartupWindow::showsPicturesAndTexts()
{
    // Without this flag the test would pass even if the window never appeared and no check ran.
    bool seen = false;
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &w) {
        seen = true;
        Ref<gStartupWindow> s = startupOf(w);
        // Comparing bytes() is exact, while comparing two String values would ignore ASCII case.
        QCOMPARE(s->Title().bytes(), std::string("BKF Launcher"));
        QCOMPARE(QSize(s->Width(), s->Height()), QSize(600, 250));
        QVERIFY(QApplication::activeModalWidget() == w->impl().widget);
        QCOMPARE(s->StaticText1->Text().bytes(), std::string("BKF Launcher"));
        QCOMPARE(s->StaticText2->Text().bytes(), std::string("1.6"));
        QCOMPARE(s->StaticText3->Text().bytes(), std::string("\xC2\xA9 2007-2026 Brackenfold. All rights reserved."));
        const QImage picture = bkftest::toImage(s->Canvas1->Render());
        // Rows near the top, middle and bottom, each read on both sides of the mask's edge at x =
        // 64, show that the picture fills the canvas and the mask is aligned with it.
        for (int y : {3, 64, 124}) {
            QVERIFY(bkftest::colourNear(picture, 3, y, QColor(220, 0, 0), 6));
            QVERIFY(bkftest::colourNear(picture, 60, y, QColor(220, 0, 0), 6));
            QVERIFY(bkftest::colourNear(picture, 68, y, Qt::white, 6)); // masked out
            QVERIFY(bkftest::colourNear(picture, 124, y, Qt::white, 6));
        }
        QVERIFY(bkftest::colourNear(bkftest::toImage(s->Canvas2->Render()), 47, 64, QColor(0, 200, 0), 6));
        QVERIFY(bkftest::colourNear(bkftest::toImage(s->Canvas3->Render()), 47, 64, QColor(0, 0, 220), 6));
        QVERIFY(s->Canvas3->Visible());
        // Closes the window so that the blocked call below returns without waiting for the full
        // period.
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_A);
    });
    CopyrightModule::Copyright_ShowSplashScreen();
    QVERIFY(seen);
}

void TestStartupWindow::closesAfterItsPeriod()
{
    seams::setTimerScale(0.1); // 300 ms for the 3000; a coarse timer may fire up to 5% early
    QElapsedTimer clock;
    clock.start();
    CopyrightModule::Copyright_ShowSplashScreen();
    const qint64 elapsed = clock.elapsed();
    // The limit leaves a little room below the earliest expected moment: 300 ms less 5% is 285 ms.
    QVERIFY2(elapsed >= 280, qPrintable(QString::number(elapsed)));
    // The upper limit lies below the unscaled 3000 ms, so a timer that ignored the scale would
    // fail here.
    QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
    QVERIFY(!_GetImplicitWindow(gStartupWindow::kClassName));
}

void TestStartupWindow::closesAtOnce_data()
{
    QTest::addColumn<Close>("how");
    QTest::newRow("a letter") << Close::Letter;
    QTest::newRow("Return") << Close::Return;
    QTest::newRow("Escape") << Close::Escape;
    QTest::newRow("Space") << Close::Space;
    QTest::newRow("click on the background") << Close::ClickEmpty;
    QTest::newRow("click on the picture") << Close::ClickPicture;
    QTest::newRow("click on a label") << Close::ClickLabel;
    QTest::newRow("File > Close") << Close::FileClose;
    QTest::newRow("close box") << Close::CloseBox;
}

void TestStartupWindow::closesAtOnce()
{
    QFETCH(Close, how);
    bool seen = false;
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &w) {
        seen = true;
        Ref<gStartupWindow> s = startupOf(w);
        QWindow *window = bkftest::qwindow(w);
        switch (how) {
        case Close::Letter:
            QTest::keyClick(window, Qt::Key_K);
            break;
        case Close::Return:
            QTest::keyClick(window, Qt::Key_Return);
            break;
        case Close::Escape:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case Close::Space:
            QTest::keyClick(window, Qt::Key_Space);
            break;
        case Close::ClickEmpty:
            // The window is 600 by 250, and this point near its top edge is meant to miss every
            // control. If the layout changes so that a control covers it, this row no longer tests
            // the background.
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
            break;
        case Close::ClickPicture:
            bkftest::clickControl(w, *s->Canvas1);
            break;
        case Close::ClickLabel:
            bkftest::clickControl(w, *s->StaticText3);
            break;
        case Close::FileClose:
            // On macOS Qt::ControlModifier stands for the Command key, so this is the usual
            // shortcut for closing a window.
            QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
            break;
        case Close::CloseBox:
            window->close();
            break;
        }
    });
    QElapsedTimer clock;
    clock.start();
    CopyrightModule::Copyright_ShowSplashScreen();
    QVERIFY(seen);
    // init leaves the timer scale at 1.0, so the window would close by itself after 3000 ms.
    // Anything under 2500 ms must come from the event that was sent.
    QVERIFY2(clock.elapsed() < 2500, "closed by its timer, not by the event");
    QVERIFY(!_GetImplicitWindow(gStartupWindow::kClassName));
}

void TestStartupWindow::handlersReportNotHandled()
{
    const std::vector<std::function<bool(gStartupWindow &)>> handlers = {
        [](gStartupWindow &s) { return s.Event_KeyDown("q"); },
        [](gStartupWindow &s) { return s.Event_MouseDown(5, 5); },
        [](gStartupWindow &s) { return s._FileClose_Action(); },
    };
    for (const auto &handler : handlers) {
        // Each handler closes its window, so every round needs a new one. It is called directly,
        // without a modal loop, which means the window must already be closed when the handler
        // returns.
        Ref<gStartupWindow> s = Window::New<gStartupWindow>();
        QCOMPARE(handler(*s), false);
        QVERIFY(!s->IsOpen());
    }
}

// Two waits are nested here: the start-up call waits for the window, and About is called from
// inside that wait. The second callback has to be registered before About blocks. Its Return key
// closes the single window, About returns first, and then the outer call does.
void TestStartupWindow::aboutWhileOpenReusesIt()
{
    Ref<App> app = CurrentApp().as<App>();
    QVERIFY(app);
    // These pointers are only compared as addresses. The window may be gone by the time they are
    // checked, so do not dereference them there.
    gStartupWindow *first = nullptr;
    gStartupWindow *during = nullptr;
    int openDuring = 0;
    // Starts as true so that the false checked at the end proves that the action really returned.
    bool aboutAnswer = true;
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &w) {
        first = startupOf(w).get();
        bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &again) {
            during = startupOf(again).get();
            for (const WindowRef &open : OpenWindows())
                openDuring += open->ClassName() == gStartupWindow::kClassName ? 1 : 0;
            QTest::keyClick(bkftest::qwindow(again), Qt::Key_Return);
        });
        aboutAnswer = app->_AppleAbout_Action(); // waits until the window has closed
        QVERIFY(!w->IsOpen());
    });
    QElapsedTimer clock;
    clock.start();
    CopyrightModule::Copyright_ShowSplashScreen();
    QVERIFY(clock.elapsed() < 2500); // both callers went on when the key closed it
    QVERIFY(first);
    QCOMPARE(during, first);
    QCOMPARE(openDuring, 1);
    QCOMPARE(aboutAnswer, false);
}

void TestStartupWindow::aboutAfterCloseMakesNewWindow()
{
    // A weak pointer observes the window without keeping it alive, so expired() shows that nothing
    // holds on to it after closing.
    std::weak_ptr<Window> first;
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &w) {
        first = w.shared();
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
    });
    CopyrightModule::Copyright_ShowSplashScreen();
    QVERIFY(first.expired());

    seams::setTimerScale(0.1);
    bool fresh = false;
    // Sends no event, so only the window's timer can end the About call, which gives the lower
    // time limit below its meaning.
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &w) { fresh = first.expired() && w; });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(CurrentApp().as<App>()->_AppleAbout_Action(), false);
    QVERIFY(fresh);
    QVERIFY2(clock.elapsed() >= 280, qPrintable(QString::number(clock.elapsed()))); // closed by its own new timer
}

void TestStartupWindow::gesture_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("shift");
    // When true, the keys go down only once the window is active. Expecting no dialog then means
    // that the keys count only if held while the window opens.
    QTest::addColumn<bool>("pressedAfterOpening");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("both, cancelled") << true << true << false << false << 1;
    QTest::newRow("both, saved") << true << true << false << true << 1;
    QTest::newRow("Control alone") << true << false << false << false << 0;
    QTest::newRow("Shift alone") << false << true << false << false << 0;
    QTest::newRow("both, pressed after opening") << true << true << true << false << 0;
}

void TestStartupWindow::gesture()
{
    QFETCH(bool, control);
    QFETCH(bool, shift);
    QFETCH(bool, pressedAfterOpening);
    QFETCH(bool, save);
    QFETCH(int, dialogs);
    // At this scale 1000 ms becomes 200 and 3000 becomes 600. Polling every 5 ms answers the
    // dialog well before the window is due to close.
    seams::setTimerScale(0.2); // the Save dialog 200 ms after opening, the close 600 ms
    seams::setModifierKeys(pressedAfterOpening ? seams::ModifierKeys{false, false}
                                               : seams::ModifierKeys{control, shift});
    if (pressedAfterOpening) {
        bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &) {
            seams::setModifierKeys(seams::ModifierKeys{control, shift});
        });
    }
    bkftest::TempDir target;
    SaveDialogWatch watch;
    QTimer poll;
    watchSaveDialogs(watch, save ? QString::fromStdString(target.file("chosen")) : QString(), poll);
    CopyrightModule::Copyright_ShowSplashScreen();
    poll.stop();
    QCOMPARE(watch.shown, dialogs);
    QVERIFY(!_GetImplicitWindow(gStartupWindow::kClassName));
    QCOMPARE(QDir(QString::fromStdString(target.path())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList()); // nothing written, whatever the answer
    // Without a dialog the watch still holds its defaults, so the checks below would fail for no
    // reason.
    if (dialogs == 0)
        return;
    QVERIFY(watch.startupOpenMeanwhile);
    QCOMPARE(watch.accept, QStringLiteral("Save"));
    QCOMPARE(watch.reject, QStringLiteral("Cancel"));
    QCOMPARE(watch.filters, QStringList{QStringLiteral("text/plain")});
    QCOMPARE(watch.chosenName, QStringLiteral("BKF Launcher Logs"));
    QVERIFY(watch.nonNative);
    QVERIFY(watch.saveMode);
    // The default output folder depends on the machine. Where it is missing, the directory shown
    // by the dialog is left unchecked.
    if (FolderItemRef folder = gBrackenfoldGlobals1::FS_GetOutputDefaultFolder(); folder && folder->Exists())
        QCOMPARE(watch.directory, QDir(QString::fromStdString(folder->UnixPath().bytes())).absolutePath());
}

void TestStartupWindow::startUpWaitsForIt()
{
    bkftest::TempDir apps;
    apps.makeBundle("One.app");
    apps.makeBundle("Two.app");
    seams::setTimerScale(0.1);
    // Starts as true, so the test also fails if the start-up window never became active and the
    // callback did not run.
    bool mainWindowMeanwhile = true;
    bkftest::whenWindowActive(gStartupWindow::kClassName, [&](const WindowRef &) {
        mainWindowMeanwhile = static_cast<bool>(_GetImplicitWindow(Window1::kClassName));
    });
    QElapsedTimer clock;
    clock.start();
    bkftest::startLauncher(apps.path(), m_resources.path());
    // The launcher took at least the scaled display time of 300 ms, less the timer's tolerance, so
    // start-up did not run on ahead of the window.
    QVERIFY(clock.elapsed() >= 280);
    QVERIFY(!mainWindowMeanwhile);
    QVERIFY(!_GetImplicitWindow(gStartupWindow::kClassName));
    QVERIFY(_GetImplicitWindow(Window1::kClassName));
    bkftest::stopLauncher();
}

void TestStartupWindow::saveDialogAnswer_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

// Tests SaveAsDialog by itself, with no start-up window. Polling starts before ShowModal because
// that call blocks until the dialog has been answered.
void TestStartupWindow::saveDialogAnswer()
{
    QFETCH(bool, save);
    bkftest::TempDir folder;
    SaveAsDialog dialog;
    dialog.InitialDirectory(GetFolderItem(String(folder.path())));
    dialog.SuggestedFileName("notes");
    SaveDialogWatch watch;
    QTimer poll;
    watchSaveDialogs(watch, save ? QString::fromStdString(folder.file("chosen.txt")) : QString(), poll);
    FolderItemRef answer = dialog.ShowModal();
    poll.stop();
    QCOMPARE(watch.shown, 1);
    QCOMPARE(watch.directory, QDir(QString::fromStdString(folder.path())).absolutePath());
    QCOMPARE(watch.chosenName, QStringLiteral("notes"));
    if (save) {
        QVERIFY(answer);
        QCOMPARE(answer->UnixPath().bytes(), folder.file("chosen.txt"));
        QVERIFY(!answer->Exists()); // chosen, not made
    } else {
        QVERIFY(!answer);
    }
}

// Creates the QApplication and runs the private slots. The moc file included after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestStartupWindow)
#include "test_startupwindow.moc"
