// The volume and bundle helpers, and the file attributes they and the entry drawing read.

#include "support/TestSupport.h"

#include "shared/gBrackenfoldGlobals1.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QTest>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <utime.h>

using namespace platform;
using namespace gBrackenfoldGlobals1;

class TestFsHelpers final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void rootIsTheSameObjectOnlyForAVolumeRoot();
    void totalFromTheRootFreeFromTheItem();
    void realVolumeSizes();
    void appVersion_data();
    void appVersion();
    void appVersionWithoutPlist();
    void mountToolDecidesTheSaveFolder();
    void fileLengthsAndDates();
    void getFolderItem();
};

void TestFsHelpers::initTestCase()
{
    // ShortDate and LongTime are compared with fixed UTC strings, so the zone has to be set before
    // any date is formatted.
    qputenv("TZ", "UTC");
    ::tzset();
}

void TestFsHelpers::cleanup()
{
    // Without this, realVolumeSizes could read invented sizes, and the provider of the test before
    // it would keep references to locals that no longer exist.
    seams::setVolumeSizeProvider({});
}

void TestFsHelpers::rootIsTheSameObjectOnlyForAVolumeRoot()
{
    QVERIFY(!FS_GetRoot(nullptr));
    FolderItemRef slash = GetFolderItem("/");
    // An item that has no parent is its own root, so the same object is expected back rather than
    // a new one for the same path.
    QVERIFY(FS_GetRoot(slash) == slash);

    bkftest::TempDir dir;
    FolderItemRef deep = GetFolderItem(String(dir.makeFolder("a/b/c")));
    FolderItemRef root = FS_GetRoot(deep);
    QVERIFY(root);
    QVERIFY(!(root == deep));
    QVERIFY(!root->Parent());
    // The walk ends on the volume's own root, a prefix of the item's path.
    QVERIFY(deep->UnixPath().bytes().rfind(root->UnixPath().bytes(), 0) == 0);
}

void TestFsHelpers::totalFromTheRootFreeFromTheItem()
{
    QCOMPARE(FS_GetTotalSpace(nullptr), std::uint64_t(0));
    QCOMPARE(FS_GetFreeSpace(nullptr), 0.0);

    bkftest::TempDir dir;
    FolderItemRef item = GetFolderItem(String(dir.makeFolder("x")));
    // Looked up before the provider is installed, because the provider compares each path it is
    // asked for with this one.
    const std::string rootPath = FS_GetRoot(item)->UnixPath().bytes();
    std::vector<std::string> asked;
    // Root and item get different pairs, so asking the wrong one shows up as 7 or 11. The two
    // right values do not fit in 32 bits and would expose a narrowing on the way.
    seams::setVolumeSizeProvider([&](const std::string &path) -> std::optional<seams::VolumeSizes> {
        asked.push_back(path);
        if (path == rootPath)
            return seams::VolumeSizes{5000000000000LL, 11};
        return seams::VolumeSizes{7, 3000000000000LL};
    });
    QCOMPARE(FS_GetTotalSpace(item), std::uint64_t(5000000000000ULL));
    QCOMPARE(asked, std::vector<std::string>{rootPath});
    // Cleared so that the last check sees only the path asked for by FS_GetFreeSpace.
    asked.clear();
    QCOMPARE(FS_GetFreeSpace(item), 3000000000000.0);
    QCOMPARE(asked, std::vector<std::string>{item->UnixPath().bytes()});
}

void TestFsHelpers::realVolumeSizes()
{
    bkftest::TempDir dir;
    FolderItemRef item = GetFolderItem(String(dir.path()));
    // No provider is set here, so the sizes come from the system, with Qt as a second source.
    // bytesAvailable counts what the current user may use, which can be less than all free blocks.
    const QStorageInfo storage(QString::fromStdString(dir.path()));
    QCOMPARE(item->VolumeSize(), storage.bytesTotal());
    // Free space moves as other programs write; a megabyte of slack is plenty.
    QVERIFY(std::llabs(item->VolumeFreeSize() - storage.bytesAvailable()) < 1048576);
}

void TestFsHelpers::appVersion_data()
{
    QTest::addColumn<QByteArray>("plist");
    QTest::addColumn<QString>("version");
    // Begins with a tab and has no line end, so each row decides what follows the key and the
    // reader has to accept indentation.
    const QByteArray key = "\t<key>CFBundleGetInfoString</key>";
    QTest::newRow("tab, tags, value") << key + "\n\t<string>1.0</string>\n"
                                      << "1.0";
    QTest::newRow("in a dict") << "<plist>\n<dict>\n\t<key>CFBundleName</key>\n\t<string>X</string>\n" + key +
                                      "\n\t<string>2.1, (c) 2008</string>\n</dict>\n</plist>\n"
                               << "2.1, (c) 2008";
    QTest::newRow("last key wins") << key + "\n<string>1</string>\n" + key + "\n<string>2</string>\n"
                                   << "2";
    QTest::newRow("key as last line") << key << QString();
    // The second key has no line after it, and the empty value still replaces the "1" found
    // earlier.
    QTest::newRow("key last after a match") << key + "\n<string>1</string>\n" + key + "\n"
                                            << "";
    // The value is taken from the line after the key, even when the key's own line holds one.
    QTest::newRow("key and value on one line") << key + "<string>same</string>\n<string>next</string>\n"
                                               << "next";
    // The key is matched as exact text, tags included, so blanks inside them prevent a match.
    QTest::newRow("blanks inside the tags")
        << QByteArray("<key> CFBundleGetInfoString </key>\n<string>1</string>\n") << "";
    // The second line is consumed as the value of the first and is not examined as a key itself,
    // so "3" is never reached.
    QTest::newRow("value line is not searched") << key + "\n" + key + "\n<string>3</string>\n"
                                                << "<key>CFBundleGetInfoString</key>";
    // Only the separate opening and closing tags are removed from a value; this combined form
    // stays as it is.
    QTest::newRow("empty string element") << key + "\n\t<string/>\n"
                                          << "<string/>";
    QTest::newRow("entities left alone") << key + "\n<string>A &amp; B</string>\n"
                                         << "A &amp; B";
    QTest::newRow("value over two lines") << key + "\n<string>first\nsecond</string>\n"
                                          << "first";
    QTest::newRow("CRLF") << "<dict>\r\n" + key + "\r\n\t<string>2.1</string>\r\n</dict>\r\n"
                          << "2.1";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("binary") << QByteArray("bplist00\xd1\x01\x02_\x10\x15"
                                          "CFBundleGetInfoString\x53"
                                          "1.0\x08\x0b",
                                          40)
                            << "";
    QTest::newRow("no key") << QByteArray("<dict>\n<key>CFBundleVersion</key>\n<string>9</string>\n") << "";
}

void TestFsHelpers::appVersion()
{
    QFETCH(QByteArray, plist);
    QFETCH(QString, version);
    bkftest::TempDir dir;
    // The bytes are written exactly as the row gives them, so line ends such as CRLF reach the
    // reader unchanged.
    dir.writeFile("A.app/Contents/Info.plist", plist.toStdString());
    const String got = FS_GetAppVersion(GetFolderItem(String(dir.file("A.app"))));
    QCOMPARE(QString::fromStdString(got.bytes()), version);
}

void TestFsHelpers::appVersionWithoutPlist()
{
    // Four ways for the path to break off: no Contents, no plist in it, a folder in place of the
    // plist, and a file in place of Contents. Each must give an empty version.
    bkftest::TempDir dir;
    dir.makeFolder("NoContents.app");
    dir.makeFolder("NoPlist.app/Contents");
    dir.makeFolder("PlistFolder.app/Contents/Info.plist");
    dir.writeFile("FileContents.app/Contents", "not a folder");
    for (const char *name : {"NoContents.app", "NoPlist.app", "PlistFolder.app", "FileContents.app"})
        QVERIFY2(FS_GetAppVersion(GetFolderItem(String(dir.file(name)))).empty(), name);
}

void TestFsHelpers::mountToolDecidesTheSaveFolder()
{
    // The expected result depends on the machine, so a run covers one of the two branches: with
    // the tool there is no default folder, without it the folder is /Volumes.
    const bool present = QFileInfo::exists(QStringLiteral("/sbin/mount"));
    QCOMPARE(FS_GetMountAbilityStatus(), present);
    FolderItemRef folder = FS_GetOutputDefaultFolder();
    if (present) {
        QVERIFY(!folder);
    } else {
        QVERIFY(folder);
        QCOMPARE(QString::fromStdString(folder->UnixPath().bytes()), QStringLiteral("/Volumes"));
    }
}

void TestFsHelpers::fileLengthsAndDates()
{
    bkftest::TempDir dir;
    const std::string path = dir.writeFile("data", std::string(1500, 'x'));
    FolderItemRef file = GetFolderItem(String(path));
    // LargeLength returns an optional; -1 stands in for no value, so a missing length fails the
    // comparison.
    QCOMPARE(file->LargeLength().value_or(-1), std::int64_t(1500));
    QCOMPARE(file->Length(), std::uint64_t(1500));
    QCOMPARE(file->ResourceForkLength(), 0);
    const std::string fork(300, 'r');
    QCOMPARE(::setxattr(path.c_str(), "user.com.apple.ResourceFork", fork.data(), fork.size(), 0), 0);
    // The same object returned 0 before the attribute was set, so the length is read from disk on
    // each call and not kept.
    QCOMPARE(file->ResourceForkLength(), 300);
    QVERIFY(!GetFolderItem(String(dir.file("missing")))->LargeLength());

    // A modification time in the past: the creation date stays the birth time where there is one.
    struct utimbuf times {
        978307200, 978307200
    }; // 2001-01-01 00:00:00 UTC
    QCOMPARE(::utime(path.c_str(), &times), 0);
    QCOMPARE(file->ModificationDate()->SecondsSinceEpoch(), std::int64_t(978307200));
    // Not every file system records a birth time, and utime cannot change it. Where there is none,
    // the creation date falls back to the modification time set above.
    const QDateTime birth = QFileInfo(QString::fromStdString(path)).birthTime();
    if (birth.isValid())
        QCOMPARE(file->CreationDate()->SecondsSinceEpoch(), birth.toSecsSinceEpoch());
    else
        QCOMPARE(file->CreationDate()->SecondsSinceEpoch(), std::int64_t(978307200));

    const Date when(1709647629); // 2024-03-05 14:07:09 UTC
    QCOMPARE(QString::fromStdString(when.ShortDate().bytes()), QStringLiteral("3/5/24"));
    QCOMPARE(QString::fromStdString(when.LongTime().bytes()), QStringLiteral("2:07:09 PM UTC"));
}

void TestFsHelpers::getFolderItem()
{
    QVERIFY(!GetFolderItem("relative/path"));
    QVERIFY(!GetFolderItem(""));
    // A missing item is allowed, as "missing" above shows, but here the folders leading to it are
    // missing too, and that gives null.
    QVERIFY(!GetFolderItem("/no/such/folder/item"));
    FolderItemRef volumes = GetFolderItem("/Volumes/");
    QVERIFY(volumes);
    // The slash at the end of the given path is dropped.
    QCOMPARE(QString::fromStdString(volumes->AbsolutePath().bytes()), QStringLiteral("/Volumes"));
}

QTEST_MAIN(TestFsHelpers)
#include "test_fshelpers.moc"
