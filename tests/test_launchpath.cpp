// The road from a listed item to a running program: the bytes of the path as the start uses them,
// which program of a bundle may start, whether the item is still what was listed, and the shell
// that the launch waits for.

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

Q_DECLARE_METATYPE(std::string)

namespace {

// Files made from bytes, without Qt: Qt's file names are Unicode and would lose what is not UTF-8.
void makeFolders(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

void writeBytes(const std::string &path, const std::string &bytes, mode_t mode = 0644)
{
    makeFolders(path.substr(0, path.rfind('/')));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    QVERIFY2(fd >= 0, path.c_str());
    QVERIFY(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    ::chmod(path.c_str(), mode);
}

std::string readBytes(const std::string &path)
{
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

std::string xmlPlist(const std::string &key, const std::string &value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>" + key +
           "</key>\n\t<string>" + value + "</string>\n</dict>\n</plist>\n";
}

// A program that writes its working folder into a marker file, made atomically.
std::string markerScript(const std::string &marker)
{
    return "#!/bin/sh\nprintf '%s' \"$PWD\" > '" + marker + ".tmp'\nmv '" + marker + ".tmp' '" + marker + "'\n";
}

// Processes whose parent is this one and that have ended without being reaped.
int zombieChildren()
{
    int zombies = 0;
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self)
            ++zombies;
    }
    return zombies;
}

// The program a launch of the item would start, through the recording starter; empty for none.
std::string programStarted(const std::string &item)
{
    std::string started;
    seams::setProcessStarter([&](const std::string &exe, const std::string &) {
        started = exe;
        return true;
    });
    FolderItemRef::make(item)->Launch(true);
    seams::setProcessStarter({});
    return started;
}

// The listed item of a folder with that name.
FolderItemRef listedItem(const std::string &folder, const std::string &name)
{
    FolderItemRef dir = FolderItemRef::make(folder);
    for (std::int32_t i = 1; i <= dir->Count(); ++i) {
        FolderItemRef item = dir->Item(i);
        if (item && item->Name().bytes() == name)
            return item;
    }
    return nullptr;
}

// Counts what reaches it: paints, resizes, keys and clicks.
class Probe final : public QWidget {
public:
    int paints = 0, resizes = 0, keys = 0, clicks = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
    void resizeEvent(QResizeEvent *) override { ++resizes; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
    void mousePressEvent(QMouseEvent *) override { ++clicks; }
};

} // namespace

class TestLaunchPath final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void startsFromTheBytesOfThePath_data();
    void startsFromTheBytesOfThePath();
    void programStaysInsideTheBundle_data();
    void programStaysInsideTheBundle();
    void stillSameAsListed_data();
    void stillSameAsListed();
    void shellCommandHasNoTerminal();
    void shellKeepsResultAndBytes();
    void shellWaitPaintsButServesNoInput();
};

void TestLaunchPath::cleanup()
{
    seams::setProcessStarter({});
    seams::setIdentityCheckHook({});
    ::unsetenv("BKF_SHELL");
}

void TestLaunchPath::startsFromTheBytesOfThePath_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("Contents, CFBundleExecutable") << "contents-named";
    QTest::newRow("Contents, the bundle's name") << "contents-base";
    QTest::newRow("flattened, NSExecutable") << "flat-named";
    QTest::newRow("flattened, the bundle's name") << "flat-base";
}

void TestLaunchPath::startsFromTheBytesOfThePath()
{
    // A Latin-1 byte in the bundle's name: not valid UTF-8. The real start, of a program that this
    // test writes, which records the folder it was started in.
    QFETCH(QString, layout);
    bkftest::TempDir d;
    const std::string bundle = d.file("D\xe9lta.app");
    const std::string marker = d.file("marker");
    const std::string script = markerScript(marker);
    if (layout == "contents-named") {
        writeBytes(bundle + "/Contents/Info.plist", xmlPlist("CFBundleExecutable", "run"));
        writeBytes(bundle + "/Contents/MacOS/run", script, 0755);
    } else if (layout == "contents-base") {
        writeBytes(bundle + "/Contents/MacOS/D\xe9lta", script, 0755);
    } else if (layout == "flat-named") {
        writeBytes(bundle + "/Resources/Info-gnustep.plist", "{ NSExecutable = run; }\n");
        writeBytes(bundle + "/run", script, 0755);
    } else {
        writeBytes(bundle + "/D\xe9lta", script, 0755);
    }
    FolderItemRef item = listedItem(d.path(), "D\xe9lta.app");
    QVERIFY(item);
    QCOMPARE(item->UnixPath().bytes(), bundle);
    item->Launch(true);
    QTRY_VERIFY_WITH_TIMEOUT(::access(marker.c_str(), F_OK) == 0, 5000);
    QCOMPARE(readBytes(marker), bundle);
    QTest::qWait(50);
    QCOMPARE(zombieChildren(), 0);
}

void TestLaunchPath::programStaysInsideTheBundle_data()
{
    // Each row: the Contents plist's CFBundleExecutable, the flattened plist's NSExecutable (empty
    // for none), links to make (link=target, relative to the scratch folder), and the program
    // expected (relative to the scratch folder; empty: nothing starts).
    QTest::addColumn<std::string>("named");
    QTest::addColumn<std::string>("flat");
    QTest::addColumn<std::string>("link");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("plain name") << std::string("run") << std::string() << std::string()
                                << std::string("A.app/Contents/MacOS/run");
    QTest::newRow("name in a subfolder") << std::string("sub/run") << std::string() << std::string()
                                         << std::string("A.app/Contents/MacOS/sub/run");
    QTest::newRow("climbs out and back in")
        << std::string("../../../A.app/Contents/MacOS/run") << std::string() << std::string()
        << std::string("A.app/Contents/MacOS/../../../A.app/Contents/MacOS/run");
    QTest::newRow("climbs out") << std::string("../../../outside") << std::string() << std::string() << std::string();
    QTest::newRow("absolute") << std::string("@/outside") << std::string() << std::string() << std::string();
    QTest::newRow("into a sibling whose name starts alike")
        << std::string("../../../A.appx/run") << std::string() << std::string() << std::string();
    QTest::newRow("flattened climbs out")
        << std::string() << std::string("../outside") << std::string() << std::string();
    QTest::newRow("flattened absolute") << std::string() << std::string("@/outside") << std::string() << std::string();
    QTest::newRow("flattened plain") << std::string() << std::string("run") << std::string()
                                     << std::string("A.app/run");
    QTest::newRow("link inside pointing out")
        << std::string("out") << std::string() << std::string("A.app/Contents/MacOS/out=outside") << std::string();
    QTest::newRow("link inside pointing inside")
        << std::string("alias") << std::string() << std::string("A.app/Contents/MacOS/alias=A.app/Contents/MacOS/run")
        << std::string("A.app/Contents/MacOS/alias");
    QTest::newRow("program folder a link out")
        << std::string("tool") << std::string() << std::string("A.app/Contents/MacOS=bin") << std::string();
    // A name that leaves counts as missing: the next candidate, the bundle's own name, starts.
    QTest::newRow("leaves, but the bundle's name is there")
        << std::string("../../../outside") << std::string() << std::string("A.app/A=A.app/Contents/MacOS/run")
        << std::string("A.app/A");
}

void TestLaunchPath::programStaysInsideTheBundle()
{
    QFETCH(std::string, named);
    QFETCH(std::string, flat);
    QFETCH(std::string, link);
    QFETCH(std::string, expected);
    bkftest::TempDir d;
    const std::string root = d.path() + "/";
    auto absolute = [&](std::string name) { return name.rfind('@', 0) == 0 ? root + name.substr(2) : name; };
    const std::string program = "#!/bin/sh\nexit 0\n";
    writeBytes(root + "outside", program, 0755);
    writeBytes(root + "bin/tool", program, 0755);
    writeBytes(root + "A.appx/run", program, 0755);
    makeFolders(root + "A.app/Contents/MacOS");
    if (link.find("A.app/Contents/MacOS=") != 0) {
        writeBytes(root + "A.app/Contents/MacOS/run", program, 0755);
        writeBytes(root + "A.app/Contents/MacOS/sub/run", program, 0755);
    }
    if (!named.empty())
        writeBytes(root + "A.app/Contents/Info.plist", xmlPlist("CFBundleExecutable", absolute(named)));
    if (!flat.empty()) {
        writeBytes(root + "A.app/Resources/Info-gnustep.plist", "{ NSExecutable = \"" + absolute(flat) + "\"; }\n");
        writeBytes(root + "A.app/run", program, 0755);
    }
    if (!link.empty()) {
        const std::size_t eq = link.find('=');
        const std::string at = root + link.substr(0, eq);
        ::rmdir(at.c_str());
        QVERIFY(::symlink((root + link.substr(eq + 1)).c_str(), at.c_str()) == 0);
    }
    QCOMPARE(programStarted(root + "A.app"), expected.empty() ? std::string() : root + expected);
}

void TestLaunchPath::stillSameAsListed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("unchanged") << "none" << true;
    QTest::newRow("contents changed") << "touch" << true;
    QTest::newRow("swapped for a link") << "link" << false;
    QTest::newRow("deleted") << "delete" << false;
    QTest::newRow("renamed away") << "rename" << false;
    QTest::newRow("replaced by another folder") << "replace" << false;
    QTest::newRow("listed through a link, unchanged") << "alias" << true;
    QTest::newRow("listed through a link, target swapped for a link") << "alias-swap" << false;
}

void TestLaunchPath::stillSameAsListed()
{
    QFETCH(QString, change);
    QFETCH(bool, same);
    bkftest::TempDir d;
    const std::string apps = d.makeFolder("Applications");
    const std::string foo = apps + "/Foo.app";
    const std::string target = d.makeFolder("Elsewhere/Real.app");
    makeFolders(foo + "/Contents");
    makeFolders(d.file("victim"));
    const bool alias = change.startsWith(QLatin1String("alias"));
    if (alias)
        QVERIFY(::symlink(target.c_str(), (apps + "/Link.app").c_str()) == 0);
    FolderItemRef item = listedItem(apps, alias ? "Real.app" : "Foo.app");
    QVERIFY(item);
    QVERIFY(FolderItemRef::make(foo)->StillSameAsListed()); // not listed: true while it exists

    // The change comes between the listing and the check, where a launch asks.
    std::string checked;
    seams::setIdentityCheckHook([&](const std::string &path) {
        checked = path;
        if (change == "touch")
            writeBytes(foo + "/Contents/new", "x");
        else if (change == "link")
            QVERIFY(::rename(foo.c_str(), d.file("x").c_str()) == 0 &&
                    ::symlink(d.file("victim").c_str(), foo.c_str()) == 0);
        else if (change == "delete")
            QVERIFY(QDir(QString::fromStdString(foo)).removeRecursively());
        else if (change == "rename")
            QVERIFY(::rename(foo.c_str(), (apps + "/Moved.app").c_str()) == 0);
        else if (change == "replace")
            QVERIFY(::rename(foo.c_str(), d.file("x").c_str()) == 0 && ::mkdir(foo.c_str(), 0755) == 0);
        else if (change == "alias-swap")
            QVERIFY(::rename(target.c_str(), d.file("x").c_str()) == 0 &&
                    ::symlink(d.file("victim").c_str(), target.c_str()) == 0);
    });
    QCOMPARE(item->StillSameAsListed(), same);
    QCOMPARE(checked, item->UnixPath().bytes());
}

void TestLaunchPath::shellCommandHasNoTerminal()
{
    // The shell double records what its command has for standard input, its session and terminal,
    // and whether it could open a terminal.
    bkftest::TempDir d;
    const std::string log = d.file("log");
    const std::string shell =
        d.writeFile("shell", "#!/bin/bash\n{ readlink /proc/self/fd/0\n"
                             "  read -r _ _ _ sid tty _ < <(sed 's/.*) //' /proc/$$/stat); echo \"$sid $tty\"\n"
                             "  if ( : < /dev/tty ) 2>/dev/null; then echo tty; else echo no-tty; fi; } > '" +
                                 log + "'\n");
    ::chmod(shell.c_str(), 0755);
    ::setenv("BKF_SHELL", shell.c_str(), 1);
    Shell().Execute("sudo chmod -R 777 $'/x'/");
    const QList<QByteArray> lines = QByteArray::fromStdString(readBytes(log)).split('\n');
    QVERIFY2(lines.size() >= 3, readBytes(log).c_str());
    QCOMPARE(lines[0], QByteArray("/dev/null"));
    const QList<QByteArray> session = lines[1].split(' ');
    QCOMPARE(session.size(), 2);
    QVERIFY2(session[0].toInt() != ::getsid(0), lines[1].constData()); // a session of its own
    QCOMPARE(session[1], QByteArray("0"));                             // no controlling terminal
    QCOMPARE(lines[2], QByteArray("no-tty"));
}

void TestLaunchPath::shellKeepsResultAndBytes()
{
    // The line reaches the shell byte for byte, the output comes back byte for byte, the exit
    // status is not looked at, and a shell that cannot be started gives the empty text.
    bkftest::TempDir d;
    const std::string shell = d.writeFile("shell", "#!/bin/bash\nprintf '%s|' \"$1\" \"$2\"; echo oops >&2; exit 3\n");
    ::chmod(shell.c_str(), 0755);
    ::setenv("BKF_SHELL", shell.c_str(), 1);
    Shell sh;
    const std::string line = "mount \xe9\xff $'\\351'";
    sh.Execute(String(line));
    QCOMPARE(sh.Result().bytes(), "-c|" + line + "|");
    ::unsetenv("BKF_SHELL");
    sh.Execute("printf 'a\\0b\\351'");
    QCOMPARE(sh.Result().bytes(), std::string("a\0b\xe9", 4));
    ::setenv("BKF_SHELL", d.file("missing").c_str(), 1);
    sh.Execute("mount");
    QCOMPARE(sh.Result().bytes(), std::string());
}

void TestLaunchPath::shellWaitPaintsButServesNoInput()
{
    bkftest::TempDir d;
    const std::string shell = d.writeFile("shell", "#!/bin/sh\nsleep 1.5\necho done\n");
    ::chmod(shell.c_str(), 0755);
    ::setenv("BKF_SHELL", shell.c_str(), 1);
    Probe probe;
    probe.resize(200, 100);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    probe.setFocus();
    QCoreApplication::processEvents();

    // During the wait: a repaint and a new size are asked for, a key is posted to the window and a
    // click arrives through the window system.
    bool running = false;
    int paintsBefore = 0, paintsDuring = 0, resizesDuring = 0, keysDuring = -1, clicksDuring = -1;
    QTimer::singleShot(100, [&] {
        if (!running)
            return;
        paintsBefore = probe.paints;
        probe.update();
        probe.resize(220, 120);
        QCoreApplication::postEvent(&probe, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QTest::mouseClick(probe.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    });
    QTimer::singleShot(500, [&] {
        if (!running)
            return;
        paintsDuring = probe.paints - paintsBefore;
        resizesDuring = probe.resizes;
        keysDuring = probe.keys;
        clicksDuring = probe.clicks;
    });
    const int resizesBefore = probe.resizes;
    running = true;
    Shell sh;
    sh.Execute("sudo chmod -R 777 $'/x'/");
    running = false;
    QCOMPARE(sh.Result().bytes(), std::string("done\n"));
    QVERIFY2(paintsDuring >= 1, "no paint while the command ran");
    QVERIFY(resizesDuring > resizesBefore);
    QCOMPARE(keysDuring, 0);
    QCOMPARE(clicksDuring, 0);
    // Held, not lost: served once the command has ended.
    QCOMPARE(probe.keys, 0);
    QTRY_COMPARE(probe.keys, 1);
    QTRY_COMPARE(probe.clicks, 1);
}

QTEST_MAIN(TestLaunchPath)
#include "test_launchpath.moc"
