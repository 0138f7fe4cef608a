// The remount of mounted volumes when the main window opens: the parse of each line of "mount"
// and the commands that follow from it.

#include "support/TestSupport.h"

#include "launcher/MountTable.h"
#include "launcher/Window1.h"
#include "platform/qt/Widgets.h"

#include <QTest>

using namespace platform;

// Checks how the text printed by "mount" becomes remount commands, with a lambda in place of the
// shell: seams::setShellRunner records each command line and answers with prepared text. One table
// gives single lines to MountPointOfLine; another gives whole outputs to Window1::Event_Open and
// compares the recorded commands and the number of yields. The last test makes a window and shows
// it, and checks from one shared list of events that the remount had run before Window::New
// returned.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestRemount final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void mountPointOfLine_data();
    void mountPointOfLine();
    void eventOpen_data();
    void eventOpen();
    void remountBeforeFirstActivation();
};

void TestRemount::cleanup()
{
    // The observer in eventOpen captures a local counter by reference. A check that fails before
    // it is removed there would leave it pointing at a dead variable, so it is removed here as
    // well.
    seams::setYieldObserver({});
    bkftest::stopLauncher();
}

void TestRemount::mountPointOfLine_data()
{
    QTest::addColumn<std::string>("line");
    QTest::addColumn<bool>("used");
    QTest::addColumn<std::string>("mountPoint");
    QTest::newRow("root") << std::string("/dev/disk0s2 on / (hfs, local, journaled)") << true << std::string("/");
    // The cut is made at the last " (", not the first: "(2)" stays in the mount point and only
    // "(msdos, local)" goes.
    QTest::newRow("parenthesis in the mount point")
        << std::string("/dev/disk2s1 on /Volumes/Disk (2) (msdos, local)") << true << std::string("/Volumes/Disk (2)");
    QTest::newRow("blanks") << std::string("/dev/disk3s1 on /Volumes/My Disk (hfs, local)") << true
                            << std::string("/Volumes/My Disk");
    // The two bytes c3 a9 are one character in UTF-8; they must come back unchanged.
    QTest::newRow("bytes beyond ASCII") << std::string("/dev/disk4 on /Volumes/Caf\xc3\xa9 (msdos)") << true
                                        << std::string("/Volumes/Caf\xc3\xa9");
    // Linux writes the type before the options; the text up to " (" is taken all the same.
    QTest::newRow("linux form") << std::string("/dev/sda1 on / type ext4 (rw,relatime)") << true
                                << std::string("/ type ext4");
    // /dev would be a usable path, but the line itself does not begin with "/", and that alone
    // rules it out.
    QTest::newRow("device file system") << std::string("devfs on /dev (devfs, local, nobrowse)") << false
                                        << std::string();
    QTest::newRow("automounter") << std::string("map auto_home on /home (autofs, automounted)") << false
                                 << std::string();
    QTest::newRow("empty line") << std::string() << false << std::string();
    QTest::newRow("no on") << std::string("/dev/disk5 mounted somewhere (hfs)") << false << std::string();
    QTest::newRow("no options") << std::string("/dev/disk5 on /Volumes/Plain") << false << std::string();
    // A second " on " ends the field, and with it the option list.
    QTest::newRow("on inside the mount point")
        << std::string("/dev/disk6 on /Volumes/Carry on Camping (hfs)") << false << std::string();
    // After " on " the rest is " (hfs)", so the mount point would be empty, and an empty one is
    // refused.
    QTest::newRow("nothing before the options") << std::string("/dev/disk7 on  (hfs)") << false << std::string();
    // After " on " the rest is "(hfs)", which has no " (" left to end a mount point.
    QTest::newRow("options right after on") << std::string("/dev/disk7 on (hfs)") << false << std::string();
}

void TestRemount::mountPointOfLine()
{
    QFETCH(std::string, line);
    QFETCH(bool, used);
    QFETCH(std::string, mountPoint);
    const std::optional<String> got = MountPointOfLine(String(line));
    QCOMPARE(got.has_value(), used);
    if (got)
        QCOMPARE(got->bytes(), mountPoint);
}

void TestRemount::eventOpen_data()
{
    QTest::addColumn<std::string>("output");
    QTest::addColumn<std::vector<std::string>>("remounts");
    QTest::addColumn<int>("lines");
    // Three of the six lines lead to a command: two do not begin with "/" and the last has no
    // options. Inside $'...' each byte except "/" is written as a backslash and its octal value
    // without leading zeros: V is 86, so \126, and a blank is 32, so \40.
    QTest::newRow("mac table")
        << std::string("/dev/disk0s2 on / (hfs, local, journaled)\n"
                       "devfs on /dev (devfs, local, nobrowse)\n"
                       "/dev/disk2s1 on /Volumes/Disk (2) (msdos, local)\n"
                       "map -hosts on /net (autofs, nosuid, automounted, nobrowse)\n"
                       "/dev/disk3s1 on /Volumes/My Disk (hfs, local)\n"
                       "/dev/disk5 on /Volumes/Plain\n")
        << std::vector<std::string>{"/sbin/mount -u -o -w $'/'",
                                    "/sbin/mount -u -o -w $'/\\126\\157\\154\\165\\155\\145\\163/"
                                    "\\104\\151\\163\\153\\40\\50\\62\\51'",
                                    "/sbin/mount -u -o -w $'/\\126\\157\\154\\165\\155\\145\\163/"
                                    "\\115\\171\\40\\104\\151\\163\\153'"}
        << 7; // six lines and the empty field after the final line feed
    // Splitting an empty text still gives one empty field, hence one line.
    QTest::newRow("nothing printed") << std::string() << std::vector<std::string>{} << 1;
    QTest::newRow("no line begins with /")
        << std::string("devfs on /dev (devfs)\nproc on /proc (proc)\n") << std::vector<std::string>{} << 3;
}

void TestRemount::eventOpen()
{
    QFETCH(std::string, output);
    QFETCH(std::vector<std::string>, remounts);
    QFETCH(int, lines);

    // Window::New already runs the remount, so a silent runner is in place until the window
    // exists; the recorder below then sees only the commands of the direct Event_Open call.
    seams::setShellRunner([](const std::string &) { return std::string(); });
    Ref<Window1> w = Window::New<Window1>();

    std::vector<std::string> commands;
    // Each remount is answered with an error text. The table still expects all the commands, so a
    // refused volume must not stop the ones after it.
    seams::setShellRunner([&](const std::string &line) {
        commands.push_back(line);
        return line == "mount" ? output : std::string("mount: not permitted\n");
    });
    int yields = 0;
    seams::setYieldObserver([&] { ++yields; });
    w->Event_Open();
    seams::setYieldObserver({});

    QVERIFY(!commands.empty());
    QCOMPARE(commands.front(), std::string("mount"));
    QCOMPARE(std::vector<std::string>(commands.begin() + 1, commands.end()), remounts);
    // One yield per line, used or not, besides the one per byte of each quoted mount point.
    int quotedBytes = 0;
    std::size_t start = 0;
    // With <= the empty field after a final line feed is visited too, and an empty output gets one
    // pass. std::min turns the npos of a last line without a line feed into the end of the text.
    while (start <= output.size()) {
        const std::size_t end = std::min(output.find('\n', start), output.size());
        if (const auto mp = MountPointOfLine(String(output.substr(start, end - start))))
            quotedBytes += static_cast<int>(mp->size());
        start = end + 1;
    }
    // For the mac table: 7 lines, and 1 + 17 + 16 bytes in the three mount points, make 41 yields.
    QCOMPARE(yields, lines + quotedBytes);
}

void TestRemount::remountBeforeFirstActivation()
{
    // The remount belongs to the making of the window: every command has ended before the list is
    // built for the first time.
    bkftest::TempDir dir;
    const std::string apps = dir.makeFolder("Applications");
    dir.makeBundle("Applications/One.app");
    dir.makeBundle("Applications/Two.app");
    std::vector<std::string> events;
    ::setenv("BKF_APPLICATIONS_FOLDER", apps.c_str(), 1);
    seams::setShellRunner([&](const std::string &line) {
        events.push_back(line);
        return line == "mount" ? std::string("/dev/disk0s2 on / (hfs, local)\n") : std::string();
    });
    Ref<Window1> w = Window::New<Window1>();
    events.push_back("made");
    w->Show();
    // Showing the window is not enough: the list is built on activation, so the count below has to
    // wait for it.
    QVERIFY(QTest::qWaitForWindowActive(w->impl().widget));
    QCOMPARE(w->apps.Count(), 2);
    QCOMPARE(events, (std::vector<std::string>{"mount", "/sbin/mount -u -o -w $'/'", "made"}));
}

QTEST_MAIN(TestRemount)
#include "test_remount.moc"
