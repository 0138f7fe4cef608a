// The message dialog: its height for the message, its buttons, its answers and its icon.

#include "support/ModalDriver.h"
#include "support/TestSupport.h"

#include "app/App.h"
#include "shared/gDialogFunctions.h"
#include "shared/gDialogWindow.h"

#include <QDir>
#include <QTest>

using namespace platform;
using gDialogFunctions::Global_Dialog;

namespace {

// A message measured as the dialog measures it, just wider than (lines - 1) x 280 pixels.
String messageOfLines(int lines)
{
    // Without this return the limit below would be -280, "Go" would already exceed it, and the
    // empty case would quietly test a one-line message.
    if (lines == 0)
        return String();
    // The picture is only a means to get a Graphics to measure with; nothing is drawn on it. Font
    // and size have to be set before StringWidth, since the width depends on both.
    GraphicsRef g = NewPicture(300, 205)->Graphics();
    g->TextFont("SmallSystem");
    g->TextSize(0);
    String text = "Go";
    // For one line the limit is 0, so "Go" comes back as it is. For three lines words are added
    // until the text first passes 560 pixels, so it overshoots two full lines by one word at most
    // and still fits in three.
    while (g->StringWidth(text) <= (lines - 1) * 280.0)
        text += " again";
    return text;
}

// The result is used without a null check, so pass only windows that are known to be dialogs, such
// as those whenWindowActive delivers for gDialogWindow::kClassName.
Ref<gDialogWindow> dialogOf(const WindowRef &w)
{
    return w.as<gDialogWindow>();
}

enum class Answer { Return, Enter, Escape, RightButton, LeftButton, FileClose, OtherKeyThenEscape };

// Runs inside a whenWindowActive callback, while Global_Dialog is still waiting. Each case ends by
// closing the dialog, which is what lets that call return.
void give(const WindowRef &w, Answer answer)
{
    Ref<gDialogWindow> d = dialogOf(w);
    switch (answer) {
    case Answer::Return:
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
        break;
    case Answer::Enter:
        // Qt has separate codes for the main Return key and the keypad's Enter, so both need a
        // case of their own.
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Answer::Escape:
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Escape);
        break;
    case Answer::RightButton:
        bkftest::clickControl(w, *d->PushButton3[1]);
        break;
    case Answer::LeftButton:
        bkftest::clickControl(w, *d->PushButton3[0]);
        break;
    case Answer::FileClose:
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_W, Qt::ControlModifier);
        break;
    case Answer::OtherKeyThenEscape:
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_X);
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Tab);
        // This has to come before Escape: it shows that neither X nor Tab closed the dialog.
        // Escape then ends it, which is why the expected answer for this case is false.
        QVERIFY(d->IsOpen());
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Escape);
        break;
    }
}

} // namespace

// Needed before Answer can be a test data column or be read with QFETCH. The macro specialises a
// Qt template, so it must stand outside any namespace.
Q_DECLARE_METATYPE(Answer)

class TestDialog final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs first, cleanup after each data row,
    // cleanupTestCase last, and a slot ending in _data supplies the rows for the test of the same
    // name.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void heightFollowsMessage_data();
    void heightFollowsMessage();
    void answers_data();
    void answers();
    void singleButton_data();
    void singleButton();
    void keyDownNeverReportsHandled_data();
    void keyDownNeverReportsHandled();
    void iconDrawnThroughMask();
    void comesBackToFront();
    void freshDialogPerMessage();

private:
    // A member rather than a local of initTestCase, because its path is handed to
    // setBundleResourcesFolder and is used by the tests that follow.
    bkftest::TempDir m_resources;
};

void TestDialog::initTestCase()
{
    // The bundle's resources, with an icon of 64 x 64: red, its right half masked out.
    const QDir source(QString::fromStdString(bkftest::bundleResources()));
    // The tests work on a copy, so the two icon files can be replaced without touching the source
    // folder. Only files directly in that folder are copied, not subfolders.
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), QString::fromStdString(m_resources.file(name.toStdString())));
    QImage icon(64, 64, QImage::Format_RGB32);
    icon.fill(QColor(220, 0, 0));
    QImage mask(64, 64, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // Black in the mask means drawn and white means left out, so blackening columns 0 to 31 keeps
    // the left half of the red icon.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    QFile::remove(QString::fromStdString(m_resources.file("iconaction.jpg")));
    QFile::remove(QString::fromStdString(m_resources.file("iconactionmask.jpg")));
    // Quality 100 keeps JPEG losses small enough for the colour tolerance of 6 in
    // iconDrawnThroughMask.
    QVERIFY(icon.save(QString::fromStdString(m_resources.file("iconaction.jpg")), "JPG", 100));
    QVERIFY(mask.save(QString::fromStdString(m_resources.file("iconactionmask.jpg")), "JPG", 100));
    // Folder and language are set before the framework starts, so that the startup routine already
    // runs with them.
    seams::setBundleResourcesFolder(m_resources.path());
    seams::setLanguage("en");
    // The application object with its menu bar, for File > Close.
    _RunFrameworkInitialization(StartupRoutine);
}

void TestDialog::cleanupTestCase()
{
    ReleaseModuleObjects();
    _RuntimeRegisterAppObject(nullptr);
}

void TestDialog::cleanup()
{
    // Runs after every row, so a window left behind by a failed row, or made directly with
    // Window::New, does not reach the next one.
    forgetAllWindowsForTests();
}

void TestDialog::heightFollowsMessage_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << 0;
    QTest::newRow("one line") << 1;
    QTest::newRow("two lines") << 2;
    QTest::newRow("three lines") << 3;
}

void TestDialog::heightFollowsMessage()
{
    QFETCH(int, lines);
    const String message = messageOfLines(lines);
    // The checks sit in a callback. If it never ran they would be skipped without a failure, so
    // the flag is verified after the dialog returns.
    bool seen = false;
    // The callback must be registered before Global_Dialog is called, since that call returns only
    // once the dialog has been answered.
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&](const WindowRef &w) {
        seen = true;
        Ref<gDialogWindow> d = dialogOf(w);
        // Each line adds 20 pixels. For three lines extra is 60: the window is 280 high, the text
        // 85 high and the buttons start at 235.
        const int extra = 20 * lines;
        QCOMPARE(d->Height(), 220 + extra);
        QCOMPARE(d->Width(), 300);
        QCOMPARE(d->StaticText1->Text().bytes(), message.bytes());
        QCOMPARE(
            QRect(d->StaticText1->Left(), d->StaticText1->Top(), d->StaticText1->Width(), d->StaticText1->Height()),
            QRect(10, 145, 280, 25 + extra));
        for (int i : {0, 1})
            QCOMPARE(d->PushButton3[i]->Top(), 175 + extra);
        QCOMPARE(d->PushButton3[0]->Left(), 10);
        QCOMPARE(d->PushButton3[1]->Left(), 160);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. For an empty
        // message both sides are 205.
        QCOMPARE(QPoint(d->Canvas1->Left(), d->Canvas1->Top()), QPoint(86, 9));
        // What is on screen agrees: the right button stands 15 pixels above the bottom edge.
        QCOMPARE(d->PushButton3[1]->impl().widget->geometry().bottom() + 1, d->Height() - 15);
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Escape);
    });
    QCOMPARE(Global_Dialog(message, "Yes", "No"), false);
    QVERIFY(seen);
}

void TestDialog::answers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Return") << Answer::Return << true;
    QTest::newRow("Enter") << Answer::Enter << true;
    QTest::newRow("right button") << Answer::RightButton << true;
    QTest::newRow("Escape") << Answer::Escape << false;
    QTest::newRow("left button") << Answer::LeftButton << false;
    QTest::newRow("File > Close") << Answer::FileClose << false;
    QTest::newRow("other keys do nothing") << Answer::OtherKeyThenEscape << false;
}

void TestDialog::answers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, expected);
    bool seen = false;
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&](const WindowRef &w) {
        seen = true;
        Ref<gDialogWindow> d = dialogOf(w);
        QCOMPARE(d->Title().bytes(), std::string("BKF Launcher"));
        QCOMPARE(d->PushButton3[1]->Caption().bytes(), std::string("Yes"));
        QVERIFY(d->PushButton3[1]->Default());
        QCOMPARE(d->PushButton3[0]->Caption().bytes(), std::string("No"));
        QVERIFY(d->PushButton3[0]->Cancel());
        QVERIFY(d->PushButton3[0]->Visible() && d->PushButton3[0]->Enabled());
        // Comes last because the answer closes the dialog; captions, title and button roles have
        // to be read while it is open.
        give(w, answer);
    });
    QCOMPARE(Global_Dialog("Go on?", "Yes", "No"), expected);
    QVERIFY(seen);
    // An answered dialog must not stay registered under its class name, where a later lookup would
    // find it.
    QVERIFY(!_GetImplicitWindow(gDialogWindow::kClassName));
}

void TestDialog::singleButton_data()
{
    QTest::addColumn<bool>("oneArgumentForm");
    QTest::addColumn<std::string>("rightCaption");
    QTest::newRow("one-argument form") << true << std::string("OK");
    QTest::newRow("second caption is OK") << false << std::string("Yes");
}

void TestDialog::singleButton()
{
    QFETCH(bool, oneArgumentForm);
    QFETCH(std::string, rightCaption);
    bool seen = false;
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&](const WindowRef &w) {
        seen = true;
        Ref<gDialogWindow> d = dialogOf(w);
        QVERIFY(!d->PushButton3[0]->Visible());
        QVERIFY(!d->PushButton3[0]->Enabled());
        QVERIFY(!d->PushButton3[0]->impl().widget->isVisible());
        QCOMPARE(d->PushButton3[1]->Caption().bytes(), rightCaption);
        // Escape still closes it, with no cancel button to press.
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Escape);
    });
    // The left caption is passed in lower case, so the dialog has to recognise "ok" whatever its
    // case in order to hide that button.
    const bool answer = oneArgumentForm ? Global_Dialog("Done.") : Global_Dialog("Done.", String(rightCaption), "ok");
    QCOMPARE(answer, false);
    QVERIFY(seen);
}

void TestDialog::keyDownNeverReportsHandled_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("result");
    QTest::newRow("Return") << 13 << true << true;
    QTest::newRow("Enter") << 3 << true << true;
    QTest::newRow("Escape") << 27 << true << false;
    QTest::newRow("letter") << 97 << false << false;
}

// Calls the key handler on a window made directly, without Global_Dialog, so its return value can
// be checked. It is false even for the keys that close the window.
void TestDialog::keyDownNeverReportsHandled()
{
    QFETCH(int, code);
    QFETCH(bool, closes);
    QFETCH(bool, result);
    Ref<gDialogWindow> d = Window::New<gDialogWindow>();
    // The result starts as false, so for Escape and for a letter the later check means that it was
    // left unchanged.
    QVERIFY(!d->result);
    QCOMPARE(d->Event_KeyDown(Chr(static_cast<std::uint32_t>(code))), false);
    QCOMPARE(d->IsOpen(), !closes);
    QCOMPARE(d->result, result);
    // In the letter row this call is what closes the window. In the others the window is closed
    // already, and the action must still return false.
    QCOMPARE(d->_FileClose_Action(), false);
    QVERIFY(!d->IsOpen());
}

void TestDialog::iconDrawnThroughMask()
{
    bool seen = false;
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&](const WindowRef &w) {
        seen = true;
        const QImage icon = bkftest::toImage(dialogOf(w)->Canvas1->Render());
        QCOMPARE(icon.size(), QSize(128, 128));
        // Scaled from 64 to 128: the opaque half covers the left 64 columns, the rest is background.
        for (int y : {2, 64, 125}) {
            // Columns 60 and 68 lie on either side of the edge at 64 but a few pixels away from
            // it, where scaling and JPEG blur cannot mix the two colours.
            QVERIFY2(bkftest::colourNear(icon, 4, y, QColor(220, 0, 0), 6), qPrintable(QString::number(y)));
            QVERIFY(bkftest::colourNear(icon, 60, y, QColor(220, 0, 0), 6));
            QVERIFY(bkftest::colourNear(icon, 68, y, Qt::white, 6));
            QVERIFY(bkftest::colourNear(icon, 124, y, Qt::white, 6));
        }
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
    });
    QVERIFY(Global_Dialog("Icon"));
    QVERIFY(seen);
}

void TestDialog::comesBackToFront()
{
    bool seen = false;
    // Declared outside the callback, because the event filter holds its address and stays on the
    // dialog after the callback has returned.
    int deactivations = 0;
    bkftest::whenWindowActive(gDialogWindow::kClassName, [&](const WindowRef &w) {
        seen = true;
        w->impl().widget->installEventFilter(
            new bkftest::EventCounter(QEvent::WindowDeactivate, &deactivations, w->impl().widget));
        // Another window takes the front (one that the dialog's modality does not block).
        QPointer<QWidget> other = new QWidget(w->impl().widget, Qt::Tool);
        other->resize(120, 60);
        other->show();
        other->activateWindow();
        // The loss of focus has to be seen first; otherwise the next check could pass at once on a
        // dialog that never left the front. Nothing here reactivates it, so it must return by
        // itself.
        QTRY_VERIFY(deactivations > 0);
        QTRY_VERIFY(w->impl().widget->isActiveWindow());
        QVERIFY(w->impl().widget->isVisible());
        delete other.data();
        QTest::keyClick(bkftest::qwindow(w), Qt::Key_Return);
    });
    QVERIFY(Global_Dialog("Stay", "Yes", "No"));
    QVERIFY(seen);
}

void TestDialog::freshDialogPerMessage()
{
    // Weak pointers, so that recording a window does not keep it alive and expired() can show that
    // it was released.
    std::vector<std::weak_ptr<Window>> seen;
    std::vector<bool> startedWith;
    auto answer = [&](Qt::Key key) {
        // The key is captured by value because the callback runs after answer() has returned; the
        // two vectors live until the end of the test.
        bkftest::whenWindowActive(gDialogWindow::kClassName, [&, key](const WindowRef &w) {
            seen.push_back(w.shared());
            startedWith.push_back(dialogOf(w)->result);
            QTest::keyClick(bkftest::qwindow(w), key);
        });
    };
    answer(Qt::Key_Return);
    QVERIFY(Global_Dialog("First", "Yes", "No"));
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY(seen[0].expired()); // released once answered
    answer(Qt::Key_Escape);
    QVERIFY(!Global_Dialog("Second", "Yes", "No"));
    QCOMPARE(seen.size(), std::size_t(2));
    // The first dialog ended with true, so a second false shows that its result was not carried
    // over.
    QCOMPARE(startedWith, (std::vector<bool>{false, false}));
}

QTEST_MAIN(TestDialog)
#include "test_dialog.moc"
