// Asking before the main window closes: the close box, File > Close and Quit, each answer.

#include "support/ModalDriver.h"
#include "support/TestSupport.h"

#include "launcher/Window1.h"
#include "shared/gDialogWindow.h"

#include <QTest>

using namespace platform;

namespace {

// The ways of closing that closeBy can perform; also a column type of the test data.
enum class Way { CloseBox, FileClose, Quit };

Ref<Window1> mainWindow()
{
    return bkftest::openMainWindow();
}

QWidget *menuHost()
{
    return bkftest::visibleMenuHost();
}

// What the confirmation showed.
struct Asked {
    int times = 0;
    std::string message;
    std::string right;
    std::string left;
    bool leftShown = false;
};

// Prepares the answer and must be called before the close is triggered, because the closing code
// does not return until the dialog is answered. The caller's Asked is held by reference and must
// outlive the dialog.
void answerConfirmation(Asked &asked, Qt::Key key)
{
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&asked, key](const WindowRef &w) {
        Ref<gDialogWindow> d = w.as<gDialogWindow>();
        ++asked.times;
        asked.message = d->StaticText1->Text().bytes();
        // The buttons are a control array: index 1 is the right one and index 0 the left.
        asked.right = d->PushButton3[1]->Caption().bytes();
        asked.left = d->PushButton3[0]->Caption().bytes();
        asked.leftShown = d->PushButton3[0]->Visible();
        // The key comes last, since it dismisses the dialog whose texts are read above.
        QTest::keyClick(bkftest::qwindow(w), key);
    });
}

void closeBy(Way way, const Ref<Window1> &w)
{
    // Keys and the close request go to the native window, so they take the same route as a user's
    // input.
    QWindow *window = w->impl().widget->windowHandle();
    switch (way) {
    case Way::CloseBox:
        window->close();
        break;
    case Way::FileClose:
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        break;
    case Way::Quit:
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        break;
    }
}

const char *const kQuestion = "Quitting this application will close all other programs and restart your computer. "
                              "Are you sure you wish to continue ?";

} // namespace

// QTest can hold an enum of our own in a data column only if it is declared as a metatype.
Q_DECLARE_METATYPE(Way)

class TestClose final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyWayAsks_data();
    void everyWayAsks();
    void quitAfterConfirmedCloseAsksNothing();
    void fileCloseReportsNotHandled_data();
    void fileCloseReportsNotHandled();

private:
    std::unique_ptr<bkftest::TempDir> m_apps;
    // -1 means that the application has not asked to end; a normal end stores 0.
    int m_ended = -1;
};

void TestClose::init()
{
    m_apps = std::make_unique<bkftest::TempDir>();
    m_apps->makeBundle("One.app");
    m_apps->makeBundle("Two.app");
    seams::setTimerScale(0.01);
    seams::setLanguage("en");
    bkftest::startLauncher(m_apps->path());
    m_ended = -1;
    // Records the end instead of carrying it out, so that Quit does not stop the event loop the
    // tests run in.
    seams::setEventLoopEnder([this](int status) { m_ended = status; });
    QVERIFY(bkftest::activeMainWindow());
}

void TestClose::cleanup()
{
    bkftest::stopLauncher();
    m_apps.reset();
}

void TestClose::everyWayAsks_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("close box, OK") << Way::CloseBox << true;
    QTest::newRow("close box, Cancel") << Way::CloseBox << false;
    QTest::newRow("File > Close, OK") << Way::FileClose << true;
    QTest::newRow("File > Close, Cancel") << Way::FileClose << false;
    QTest::newRow("Quit, OK") << Way::Quit << true;
    QTest::newRow("Quit, Cancel") << Way::Quit << false;
}

void TestClose::everyWayAsks()
{
    QFETCH(Way, way);
    QFETCH(bool, confirm);
    Asked asked;
    answerConfirmation(asked, confirm ? Qt::Key_Return : Qt::Key_Escape);
    closeBy(way, mainWindow());
    QTRY_COMPARE(asked.times, 1);
    QCOMPARE(asked.message, std::string(kQuestion));
    QCOMPARE(asked.right, std::string("OK"));
    QCOMPARE(asked.left, std::string("Cancel"));
    QVERIFY(asked.leftShown);
    // Lets pending events run, so that a window closing late or an application ending late is seen
    // by the checks below.
    QTest::qWait(20);
    if (!confirm) {
        // The window stays, and so does the application.
        QVERIFY(mainWindow());
        QVERIFY(mainWindow()->Visible());
        QCOMPARE(m_ended, -1);
    } else if (way == Way::Quit) {
        QVERIFY(!mainWindow());
        // Only Quit ends the application as well as closing the window.
        QCOMPARE(m_ended, 0);
    } else {
        // Closed; the application runs on with its menu bar alone.
        QVERIFY(!mainWindow());
        QCOMPARE(m_ended, -1);
        QTRY_VERIFY(menuHost());
    }
}

void TestClose::quitAfterConfirmedCloseAsksNothing()
{
    Asked asked;
    answerConfirmation(asked, Qt::Key_Return);
    closeBy(Way::FileClose, mainWindow());
    QTRY_VERIFY(menuHost());
    QCOMPARE(asked.times, 1);
    // With the main window gone, the shortcut has to go to the window that carries the menu bar.
    QTest::keyClick(menuHost(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(m_ended, 0);
    QTest::qWait(20);
    // Still the one question from File > Close: with no main window left, Quit has nothing to
    // confirm.
    QCOMPARE(asked.times, 1);
}

void TestClose::fileCloseReportsNotHandled_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("closed") << true;
    QTest::newRow("kept open") << false;
}

void TestClose::fileCloseReportsNotHandled()
{
    QFETCH(bool, confirm);
    Asked asked;
    answerConfirmation(asked, confirm ? Qt::Key_Return : Qt::Key_Escape);
    // This reference keeps the object alive after the window closes, so that IsOpen can still be
    // asked.
    Ref<Window1> w = mainWindow();
    // The action returns false whichever answer is given. It returns after the answer, so the
    // count can be compared at once, without polling.
    QCOMPARE(w->_FileClose_Action(), false);
    QCOMPARE(asked.times, 1);
    QCOMPARE(w->IsOpen(), !confirm);
}

QTEST_MAIN(TestClose)
#include "test_close.moc"
