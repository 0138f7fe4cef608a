// Application bundles as the platform sees them: which program a launch starts, how it starts
// it, and the icon it reads from the bundle's resources.

#include "support/Icons.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using bkftest::IcnsEntry;

Q_DECLARE_METATYPE(std::string)

namespace {

// Writes a script and returns its path. The mode is set with chmod, which the umask does not
// reduce, so the file is executable whatever the environment.
std::string makeExecutable(const bkftest::TempDir &dir, const std::string &relative,
                           const std::string &script = "#!/bin/sh\nexit 0\n")
{
    const std::string path = dir.writeFile(relative, script);
    ::chmod(path.c_str(), 0755);
    return path;
}

struct Started {
    std::string executable;
    std::string workingFolder;
};

// Launches the item with a starter that only records its arguments, so no process runs. Returning
// true tells the platform that the start succeeded. An empty result means that no program was
// found to start.
std::vector<Started> launchRecorded(const std::string &path)
{
    std::vector<Started> started;
    seams::setProcessStarter([&](const std::string &exe, const std::string &folder) {
        started.push_back({exe, folder});
        return true;
    });
    FolderItemRef::make(path)->Launch(true);
    // The starter refers to the local vector, so it must be gone before this function returns.
    seams::setProcessStarter({});
    return started;
}

// Processes whose parent is this one and that have ended without being reaped.
int zombieChildren()
{
    int zombies = 0;
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // Not every folder in /proc is a process, and a process can end between the listing and
        // the opening. Both are passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The program's name stands in brackets and may itself hold spaces or brackets, so the
        // split begins after the last one. From "12 (a b) Z 45 1" it leaves "Z 45 1": the state
        // first, then the parent's id.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self.toLatin1())
            ++zombies;
    }
    return zombies;
}

// Used only to name the colour found when an icon comparison fails.
QColor centreOf(const PictureRef &picture)
{
    const Color c = picture->Pixel(picture->Width() / 2, picture->Height() / 2);
    return QColor(c.red, c.green, c.blue);
}

} // namespace

class TestBundles final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void launchStartsTheRightProgram_data();
    void launchStartsTheRightProgram();
    void launchIsDetached();
    void iconNearestEntry_data();
    void iconNearestEntry();
    void iconLayouts();
    void noIcon();
    void maskFollowsAlpha();
    void iconFollowsChangedFile();
};

void TestBundles::cleanup()
{
    seams::setProcessStarter({});
}

void TestBundles::launchStartsTheRightProgram_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("starts");
    QTest::newRow("contents layout") << "contents" << true;
    QTest::newRow("flattened layout, text plist") << "flat" << true;
    QTest::newRow("name without .app in Contents/MacOS") << "name-contents" << true;
    QTest::newRow("name without .app at the top") << "name-top" << true;
    QTest::newRow("executable file") << "file" << true;
    QTest::newRow("file that is not executable") << "plain" << false;
    QTest::newRow("folder with no program") << "empty" << false;
    QTest::newRow("missing item") << "missing" << false;
}

void TestBundles::launchStartsTheRightProgram()
{
    QFETCH(QString, layout);
    QFETCH(bool, starts);
    bkftest::TempDir d;
    // The folder stays empty unless a layout expects something other than the item itself as the
    // working folder; the default is filled in below.
    std::string item, exe, folder;
    if (layout == "contents") {
        item = d.makeBundle("Some App.app");
        exe = item + "/Contents/MacOS/app";
        // Another candidate that must not win over the plist's name.
        makeExecutable(d, "Some App.app/Contents/MacOS/Some App");
    } else if (layout == "flat") {
        item = d.makeFolder("Ink.app");
        // The text puts the parser's hard cases before the key that matters: both comment styles,
        // a dictionary nested in a list, and a quoted value with escaped quotes. The name must
        // come out as Ink "Pro".
        d.writeFile("Ink.app/Resources/Info-gnustep.plist",
                    "/* written by hand */\n{\n  ApplicationName = Ink;\n  NSTypes = ({ NSName = x; }, y);\n"
                    "  // the program\n  NSExecutable = \"Ink \\\"Pro\\\"\";\n  NSIcon = \"Ink.tiff\";\n}\n");
        exe = makeExecutable(d, "Ink.app/Ink \"Pro\"");
        // A program with the bundle's own name, which must lose to the one that NSExecutable
        // names.
        makeExecutable(d, "Ink.app/Ink");
    } else if (layout == "name-contents") {
        item = d.makeFolder("Bare.app/Contents/MacOS");
        // makeFolder was needed for the nested folders, but the item to launch is the bundle at
        // their top.
        item = d.file("Bare.app");
        exe = makeExecutable(d, "Bare.app/Contents/MacOS/Bare");
    } else if (layout == "name-top") {
        item = d.makeFolder("Top.app");
        exe = makeExecutable(d, "Top.app/Top");
    } else if (layout == "file") {
        item = exe = makeExecutable(d, "bin/tool");
        // A bare program starts in the folder that holds it, while a bundle's program starts in
        // the bundle.
        folder = d.file("bin");
    } else if (layout == "plain") {
        item = d.writeFile("bin/readme", "text");
    } else if (layout == "empty") {
        item = d.makeFolder("Empty.app");
    } else {
        item = d.file("Nothing.app");
    }
    if (folder.empty())
        folder = item;

    const std::vector<Started> started = launchRecorded(item);
    if (!starts) {
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(started.size(), std::size_t(0));
        return;
    }
    QCOMPARE(started.size(), std::size_t(1));
    QCOMPARE(started[0].executable, exe);
    QCOMPARE(started[0].workingFolder, folder);
}

void TestBundles::launchIsDetached()
{
    // The program writes its working folder and its process id, then stays running.
    bkftest::TempDir d;
    const std::string marker = d.file("marker");
    // The marker is written under another name and then moved, so once it exists its text is
    // complete. The exec keeps the shell's process id, so the id written is that of the running
    // sleep.
    const std::string bundle = d.makeBundle("Stay.app", "1.0",
                                            "#!/bin/sh\necho \"$PWD $$\" > '" + marker + ".tmp'\nmv '" + marker +
                                                ".tmp' '" + marker + "'\nexec sleep 30\n");
    QElapsedTimer clock;
    clock.start();
    FolderItemRef::make(bundle)->Launch(true);
    // The program sleeps for 30 seconds, so a launch that waited for it would go far past this
    // limit.
    QVERIFY2(clock.elapsed() < 5000, "the launch waited for the program");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(marker)), 5000);
    QFile f(QString::fromStdString(marker));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Expects two words, the folder and the id, which holds as long as the temporary path has no
    // spaces.
    const QList<QByteArray> words = f.readAll().trimmed().split(' ');
    QCOMPARE(words.size(), 2);
    QCOMPARE(words[0].toStdString(), bundle);
    const pid_t pid = static_cast<pid_t>(words[1].toInt());
    QVERIFY(pid > 0);
    // The program is not our child, and nothing that the start made is left unreaped.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The parent must be read while the process runs, since its /proc entry may vanish after the
    // kill. The result is verified only after the kill, so that a failure does not leave the
    // program sleeping.
    const bool ourChild = fields.size() > 1 && fields[1].toInt() == ::getpid();
    ::kill(pid, SIGTERM);
    QVERIFY(!ourChild);
    // Gives the killed program time to end. Had it been our child and not been waited for, it
    // would now show up as a zombie.
    QTest::qWait(50);
    QCOMPARE(zombieChildren(), 0);
}

void TestBundles::iconNearestEntry_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("exact 128") << 128 << QColor(Qt::green);
    QTest::newRow("100 nearest to 128") << 100 << QColor(Qt::green);
    // 300 is 172 away from 128 and 212 away from 512.
    QTest::newRow("300 nearer 128 than 512") << 300 << QColor(Qt::green);
    // 400 is 272 away from 128 and only 112 away from 512.
    QTest::newRow("400 nearest to 512") << 400 << QColor(Qt::blue);
    QTest::newRow("exact 16") << 16 << QColor(Qt::red);
    QTest::newRow("20 nearest to 16") << 20 << QColor(Qt::red);
    // The 64 entry is nearest, 16 away, but cannot be decoded. Of the others 16 is 32 away and 128
    // is 80 away, so red wins.
    QTest::newRow("48: the broken 64 entry is passed over") << 48 << QColor(Qt::red);
}

void TestBundles::iconNearestEntry()
{
    QFETCH(int, size);
    QFETCH(QColor, expected);
    bkftest::TempDir d;
    // Not in size order, as real files are not; the 64-pixel entry does not decode.
    const QByteArray icns = bkftest::icnsOf({{"ic09", bkftest::pngOf(512, Qt::blue)},
                                             {"icp4", bkftest::pngOf(16, Qt::red)},
                                             {"icp6", QByteArray("\x89PNG broken", 11)},
                                             {"ic07", bkftest::pngOf(128, Qt::green)}});
    const std::string bundle = bkftest::makeIconBundle(d, "Colours.app", "colours", icns);
    const PictureRef icon = FolderItemRef::make(bundle)->IconImage(size, 0);
    QVERIFY(icon);
    // Whatever entry is chosen, the picture comes back at the size asked for: at 300 the 128-pixel
    // entry has to be enlarged.
    QCOMPARE(icon->Width(), size);
    QCOMPARE(icon->Height(), size);
    QVERIFY2(bkftest::colourNear(bkftest::toImage(icon), size / 2, size / 2, expected),
             qPrintable(centreOf(icon).name()));
}

void TestBundles::iconLayouts()
{
    bkftest::TempDir d;
    // The Contents layout with the extension written out, an other format than ICNS.
    const std::string png = bkftest::makeIconBundle(d, "Png.app", "icon.png", bkftest::pngOf(32, QColor(Qt::magenta)));
    // The flattened layout: Resources/ + NSIcon.
    const std::string flat = d.makeFolder("Flat.app");
    d.writeFile("Flat.app/Resources/Info-gnustep.plist", "{ NSExecutable = Flat; NSIcon = Flat.png; }\n");
    d.writeFile("Flat.app/Resources/Flat.png", bkftest::pngOf(64, QColor(Qt::cyan)).toStdString());
    for (const auto &[path, colour] : {std::pair{png, QColor(Qt::magenta)}, std::pair{flat, QColor(Qt::cyan)}}) {
        const PictureRef icon = FolderItemRef::make(path)->IconImage(128, 0);
        const PictureRef mask = FolderItemRef::make(path)->IconMask(128, 0);
        QVERIFY2(icon && mask, path.c_str());
        QCOMPARE(icon->Width(), 128);
        QCOMPARE(mask->Width(), 128);
        // A point near the lower left corner, and not the centre, shows that the 32 and 64 pixel
        // pictures were enlarged to fill all of the 128.
        QVERIFY2(bkftest::colourNear(bkftest::toImage(icon), 5, 120, colour), path.c_str());
        // Black in a mask means opaque, and these pictures have no transparent part.
        QVERIFY(bkftest::colourNear(bkftest::toImage(mask), 5, 120, Qt::black));
    }
}

void TestBundles::noIcon()
{
    bkftest::TempDir d;
    const std::vector<std::string> items{
        d.makeBundle("Plain.app"),                                                      // names no icon
        bkftest::makeIconBundle(d, "Gone.app", "gone", QByteArray()),                   // an empty file
        bkftest::makeIconBundle(d, "Junk.app", "junk.icns", QByteArray("not an icon")), // unreadable
        d.writeFile("tool", "#!/bin/sh\n"),                                             // not a bundle
        d.file("Missing.app"),
    };
    // The bundle still names this icon, so the case becomes a named file that does not exist.
    QFile::remove(QString::fromStdString(d.file("Gone.app/Contents/Resources/gone.icns")));
    for (const std::string &item : items) {
        // Without a usable icon both calls must give null, not a blank picture, so that a caller
        // can test for it.
        QVERIFY2(!FolderItemRef::make(item)->IconImage(128, 0), item.c_str());
        QVERIFY2(!FolderItemRef::make(item)->IconMask(128, 0), item.c_str());
    }
}

void TestBundles::maskFollowsAlpha()
{
    // Left half opaque red, then a column of half-transparent red, the rest transparent.
    QImage image(128, 128, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so the part that the loops leave alone must be cleared
    // first.
    image.fill(Qt::transparent);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
        for (int x = 64; x < 80; ++x)
            image.setPixel(x, y, qRgba(255, 0, 0, 128));
    }
    bkftest::TempDir d;
    const std::string bundle =
        bkftest::makeIconBundle(d, "Half.app", "half", bkftest::icnsOf({{"ic07", bkftest::pngOf(image)}}));
    const QImage icon = bkftest::toImage(FolderItemRef::make(bundle)->IconImage(128, 0));
    const QImage mask = bkftest::toImage(FolderItemRef::make(bundle)->IconMask(128, 0));
    QVERIFY(bkftest::colourNear(icon, 10, 64, Qt::red));
    QVERIFY(bkftest::colourNear(mask, 10, 64, Qt::black));
    // The mask is the inverse of alpha: 255 - 128 = 127 in the columns from 64 to 79, 0 where
    // opaque and 255 where transparent.
    QVERIFY(bkftest::colourNear(mask, 70, 64, QColor(127, 127, 127), 2));
    QVERIFY(bkftest::colourNear(mask, 120, 64, Qt::white));
}

void TestBundles::iconFollowsChangedFile()
{
    bkftest::TempDir d;
    const std::string bundle =
        bkftest::makeIconBundle(d, "Changing.app", "c", bkftest::icnsOf({{"ic07", bkftest::pngOf(128, Qt::green)}}));
    const FolderItemRef item = FolderItemRef::make(bundle);
    // This first reading gives any cache the chance to keep the green picture. The same item is
    // asked again below, so a stale entry would show.
    QVERIFY(bkftest::colourNear(bkftest::toImage(item->IconImage(128, 0)), 64, 64, Qt::green));
    const std::string file = d.writeFile("Changing.app/Contents/Resources/c.icns",
                                         bkftest::icnsOf({{"ic07", bkftest::pngOf(128, Qt::blue)}}).toStdString());
    // A modification time of its own, however coarse the file system's clock.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // Sets the access time and the modification time, in that order. The moment lies long before
    // the first writing, so the changed file looks older: a check for a later time alone would
    // miss it.
    QVERIFY(::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0);
    QVERIFY(bkftest::colourNear(bkftest::toImage(item->IconImage(128, 0)), 64, 64, Qt::blue));
    QVERIFY(bkftest::colourNear(bkftest::toImage(item->IconMask(128, 0)), 64, 64, Qt::black));
}

QTEST_MAIN(TestBundles)
#include "test_bundles.moc"
