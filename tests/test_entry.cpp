// The drawing of one list entry: its texts, its colour, the version line, the volume gauge, and
// the list's cell handler.

#include "support/TestSupport.h"

#include "launcher/BrackenfoldGlobals_FileSystem1.h"
#include "launcher/Window1.h"
#include "shared/Pictures.h"
#include "shared/gBrackenfoldGlobals1.h"

#include <QTest>

#include <sys/xattr.h>
#include <utime.h>

using namespace platform;
using namespace BrackenfoldGlobals_FileSystem1;

namespace {

// Ends each line of the entry texts, the last one included.
const char kCR = '\r';

QString qs(const String &s)
{
    return QString::fromStdString(s.bytes());
}

// The split keeps empty parts, so a text of three terminated lines gives four strings, the last
// one empty.
QStringList lines(const String &s)
{
    return qs(s).split(QLatin1Char(kCR));
}

// Draws one entry into a picture of its own, 100 pixels high. The gauge columns expected in
// gauge_data hold only for the default width of 529.
PictureRef render(const FolderItemRef &item, int width = 529)
{
    PictureRef p = NewPicture(width, 100, 32);
    FS_DrawData(item, p->Graphics());
    return p;
}

// The darkest red channel in a region.
int darkest(const PictureRef &p, int x0, int y0, int x1, int y1)
{
    // Starts at white, so an empty region counts as blank. The end coordinates are exclusive. One
    // channel is enough because the text measured is black or grey.
    int d = 255;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            d = std::min<int>(d, p->Pixel(x, y).red);
    return d;
}

bool inkInRows(const PictureRef &p, int y0, int y1)
{
    // Text begins at x 86, so starting there keeps the icon out of the result. The limit of 200
    // accepts black text (0) as well as the grey of hidden items (128).
    return darkest(p, 86, y0, p->Width(), y1) < 200;
}

void useVolume(std::int64_t total, std::int64_t freeForUser)
{
    // The sizes are captured by value since the provider is called after this function has
    // returned. It gives the same answer for every path and stays in place until cleanup() resets
    // it.
    seams::setVolumeSizeProvider([=](const std::string &) {
        return std::optional<seams::VolumeSizes>(seams::VolumeSizes{total, freeForUser});
    });
}

} // namespace

class TestEntry final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void informationText_data();
    void informationText();
    void datesAndPathLines();
    void volumeLine();
    void gauge_data();
    void gauge();
    void greyForHiddenItems_data();
    void greyForHiddenItems();
    void versionOnlyForApplications_data();
    void versionOnlyForApplications();
    void longVersionWraps();
    void goneItemDrawsNothing();
    void iconFallsBackToFolderOrDocument();
    void cellHandlerDrawsTheRowsItem();
};

void TestEntry::initTestCase()
{
    // The C library takes up the changed variable with tzset. Without a fixed zone the expected
    // "2:07:09 PM UTC" would depend on the machine.
    qputenv("TZ", "UTC");
    ::tzset();
    seams::setBundleResourcesFolder(bkftest::bundleResources());
    // These globals are filled in by hand because most tests call the FS_ functions without
    // starting the launcher. They have to be set before any entry text is built.
    gBrackenfoldGlobals1::cr = Chr(13);
    gBrackenfoldGlobals1::colon = String(" : ", Encoding::UTF8);
    gBrackenfoldGlobals1::space = String(" ", Encoding::UTF8);
}

void TestEntry::cleanup()
{
    seams::setVolumeSizeProvider({});
}

void TestEntry::informationText_data()
{
    QTest::addColumn<QString>("kind"); // "folder" with `size` entries, or "file" of `size` bytes
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fork");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("bundle with one entry") << "folder" << 1 << 0 << "Example.app"
                                           << "Example.app  : Total Size (1)";
    QTest::newRow("grouped count") << "folder" << 1234 << 0 << "Many"
                                   << "Many  : Total Size (1,234)";
    // 1572864 bytes are exactly 1.5 times 1048576.
    QTest::newRow("file") << "file" << 1572864 << 0 << "Notes"
                          << "Notes  : Total Size 1.5 MB";
    // The file alone is 1.5497 MB and would show as 1.5. With the 4000 bytes of the fork it is
    // 1.5535 MB, which rounds to 1.6, so the row fails if the fork is not counted.
    QTest::newRow("fork added") << "file" << 1625000 << 4000 << "Notes"
                                << "Notes  : Total Size 1.6 MB";
    // 1000 + 23 is 1023, one byte below a kilobyte: still shown in bytes, with digits grouped.
    QTest::newRow("small file") << "file" << 1000 << 23 << "a"
                                << "a  : Total Size 1,023 Bytes";
}

void TestEntry::informationText()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(int, fork);
    QFETCH(QString, name);
    QFETCH(QString, firstLine);
    bkftest::TempDir dir;
    const std::string path = dir.file(name.toStdString());
    if (kind == "folder") {
        dir.makeFolder(name.toStdString());
        // The entries are empty files, so the number shown for a folder can only be a count of
        // entries and not a sum of bytes.
        for (int i = 0; i < size; ++i)
            dir.writeFile(name.toStdString() + "/" + std::to_string(i), "");
    } else {
        dir.writeFile(name.toStdString(), std::string(std::size_t(size), 'x'));
    }
    // The resource fork is kept as an extended attribute of the file. Rows with a fork of 0 leave
    // the attribute out altogether, so that case is covered too.
    if (fork > 0) {
        const std::string data(std::size_t(fork), 'r');
        QCOMPARE(::setxattr(path.c_str(), "user.com.apple.ResourceFork", data.data(), data.size(), 0), 0);
    }
    const QStringList got = lines(FS_InformationText(GetFolderItem(String(path))));
    // QStringList::value gives an empty string for a missing index, so a text that is too short
    // fails the comparison instead of stopping the program.
    QCOMPARE(got.value(0), firstLine);
}

void TestEntry::datesAndPathLines()
{
    bkftest::TempDir dir;
    const std::string path = dir.writeFile("Old", "x");
    struct utimbuf times {
        1709647629, 1709647629
    }; // 2024-03-05 14:07:09 UTC
    // Sets only the access and modification times. The creation date cannot be chosen this way, so
    // the expected line takes it from the item and spells out just the modification date.
    QCOMPARE(::utime(path.c_str(), &times), 0);
    FolderItemRef item = GetFolderItem(String(path));
    const DateRef created = item->CreationDate();
    const QStringList got = lines(FS_InformationText(item));
    // Three lines, each ending with a carriage return.
    QCOMPARE(got.size(), 4);
    QCOMPARE(got.value(1), qs(created->ShortDate()) + " " + qs(created->LongTime()) + " : 3/5/24 2:07:09 PM UTC");
    QCOMPARE(got.value(2), QString::fromStdString(path));
    QCOMPARE(got.value(3), QString());
}

void TestEntry::volumeLine()
{
    // In units of 1073741824 bytes these are exactly 100 and 75.
    useVolume(107374182400LL, 80530636800LL);
    QCOMPARE(qs(FS_VolumeText(GetFolderItem("/"))), QStringLiteral("Total Size 100.00 GB : Free Space : 75.00 GB\r"));
}

void TestEntry::gauge_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("freeSpace");
    QTest::addColumn<int>("usedEnd"); // first column of the free part
    QTest::addColumn<bool>("leftGreen");
    QTest::addColumn<bool>("rightGreen");
    // A 529-pixel cell: caps over 74-103 and 504-533, 400 pixels between them.
    QTest::newRow("0%") << 1000LL << 1000LL << 104 << false << false;
    // The used share is cut to a whole percent and each percent is 4 pixels wide: 25 percent gives
    // 104 + 100 = 204.
    QTest::newRow("25%") << 107374182400LL << 80530636800LL << 204 << true << false;
    // 99.9 percent counts as 99, so the green part ends at 104 + 396 = 500 and the right cap stays
    // grey; that cap turns green only at a full 100 percent.
    QTest::newRow("99.9%") << 1000LL << 1LL << 500 << true << false;
    QTest::newRow("100%") << 1000LL << 0LL << 504 << true << true;
    // A total of zero must not lead to a division by zero; the gauge is drawn as if nothing were
    // used.
    QTest::newRow("no size") << 0LL << 0LL << 104 << false << false;
}

void TestEntry::gauge()
{
    QFETCH(qint64, total);
    QFETCH(qint64, freeSpace);
    QFETCH(int, usedEnd);
    QFETCH(bool, leftGreen);
    QFETCH(bool, rightGreen);
    useVolume(total, freeSpace);
    const PictureRef p = render(GetFolderItem("/"));
    const QImage img = bkftest::toImage(p);
    // Expected colours are read from the gauge's own pictures, so the test follows a change of
    // artwork. Row 10 of a picture is row 90 of the cell, since the gauge starts at y 80, and
    // column 15 of a cap is x 89 or 519.
    const QColor green = bkftest::toImage(graphgreencenter()).pixelColor(5, 10);
    const QColor grey = bkftest::toImage(graphgreycenter()).pixelColor(5, 10);
    const QColor greenCap = bkftest::toImage(graphgreenleft()).pixelColor(15, 10);
    const QColor greyCap = bkftest::toImage(graphgreyleft()).pixelColor(15, 10);
    const QString where = bkftest::saveForInspection(img, QStringLiteral("gauge"));
    QVERIFY2(bkftest::colourNear(img, 89, 90, leftGreen ? greenCap : greyCap, 6), qPrintable(where));
    QVERIFY2(bkftest::colourNear(img, 519, 90,
                                 rightGreen ? bkftest::toImage(graphgreenright()).pixelColor(15, 10)
                                            : bkftest::toImage(graphgreyright()).pixelColor(15, 10),
                                 6),
             qPrintable(where));
    // Both ends of each part are checked. At 25 percent, columns 104 and 203 are green while 204
    // and 503 are grey. A part of no width is skipped, as it has no pixel to look at.
    if (usedEnd > 104) {
        QVERIFY2(bkftest::colourNear(img, 104, 90, green, 6), qPrintable(where));
        QVERIFY2(bkftest::colourNear(img, usedEnd - 1, 90, green, 6), qPrintable(where));
    }
    if (usedEnd < 504) {
        QVERIFY2(bkftest::colourNear(img, usedEnd, 90, grey, 6), qPrintable(where));
        QVERIFY2(bkftest::colourNear(img, 503, 90, grey, 6), qPrintable(where));
    }
    // Nothing of the gauge above y 80.
    QVERIFY(bkftest::colourNear(img, 300, 79, Qt::white, 0));
}

void TestEntry::greyForHiddenItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("invisible");
    QTest::addColumn<int>("ink");
    QTest::newRow("visible") << "Shown.app" << false << 0;
    QTest::newRow("dot name") << ".Hidden.app" << false << 128;
    QTest::newRow("invisible flag") << "Flagged.app" << true << 128;
}

void TestEntry::greyForHiddenItems()
{
    QFETCH(QString, name);
    QFETCH(bool, invisible);
    QFETCH(int, ink);
    bkftest::TempDir dir;
    const std::string path = dir.makeBundle(name.toStdString());
    if (invisible)
        QVERIFY(bkftest::setFinderInfo(path, "APPL", true));
    const PictureRef p = render(GetFolderItem(String(path)));
    // Smoothed glyph edges are only lighter than the text colour, so the darkest pixel gives that
    // colour. The rows stop at 60 to leave out the version line and the gauge.
    QVERIFY(std::abs(darkest(p, 86, 0, p->Width(), 60) - ink) <= 2);
    // The icon is drawn the same whatever the text colour.
    bkftest::TempDir other;
    const PictureRef plain = render(GetFolderItem(String(other.makeBundle("Plain.app"))));
    // Columns 0 to 79 hold the icon and end before the text at x 86, so the different names do not
    // disturb the exact comparison.
    QCOMPARE(bkftest::toImage(p).copy(0, 0, 80, 100), bkftest::toImage(plain).copy(0, 0, 80, 100));
}

void TestEntry::versionOnlyForApplications_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("bundle") << "Tool.app" << true;
    QTest::newRow("any case") << "Tool.APP" << true;
    QTest::newRow("plain folder") << "Tool" << false;
    // Too short to hold the suffix ".app", so the check of the ending must cope with such a name.
    QTest::newRow("shorter than four bytes") << "app" << false;
}

void TestEntry::versionOnlyForApplications()
{
    QFETCH(QString, name);
    QFETCH(bool, drawn);
    bkftest::TempDir dir;
    // Each row gets the same bundle contents with a version in them, so only the folder's name can
    // decide whether the line is drawn.
    const PictureRef p = render(GetFolderItem(String(dir.makeBundle(name.toStdString(), "Version 9.9"))));
    QCOMPARE(inkInRows(p, 60, 74), drawn);
}

void TestEntry::longVersionWraps()
{
    bkftest::TempDir dir;
    const std::string text(40, 'W');
    const std::string path = dir.makeBundle("Long.app", text + " " + text);
    // Wrap width 300 - 70 = 230 from x 86: the second word goes to a line of its own.
    const PictureRef p = render(GetFolderItem(String(path)), 300);
    GraphicsRef g = p->Graphics();
    g->TextFont("SmallSystem");
    const int spacing = int(g->TextHeight());
    QVERIFY(inkInRows(p, 60, 74));
    // The band for the second line lies one text height lower and starts two rows later, which
    // keeps the bottom of the first line from being taken for it.
    QVERIFY(inkInRows(p, 62 + spacing, 74 + spacing));
}

void TestEntry::goneItemDrawsNothing()
{
    bkftest::TempDir dir;
    FolderItemRef gone = GetFolderItem(String(dir.file("Gone.app")));
    PictureRef p = NewPicture(529, 100, 32);
    GraphicsRef g = p->Graphics();
    // An unusual colour, so that the check below notices if drawing nothing still changed the
    // caller's graphics state.
    g->ForeColor(RGB(1, 2, 3));
    FS_DrawData(gone, g);
    FS_DrawData(nullptr, g);
    QCOMPARE(darkest(p, 0, 0, 529, 100), 255);
    QCOMPARE(g->ForeColor(), RGB(1, 2, 3));
    QVERIFY(!FS_GetIconImage(gone, 128));
    QVERIFY(!FS_GetIconMask(nullptr, 128));
}

void TestEntry::iconFallsBackToFolderOrDocument()
{
    bkftest::TempDir dir;
    FolderItemRef folder = GetFolderItem(String(dir.makeFolder("Plain")));
    FolderItemRef file = GetFolderItem(String(dir.writeFile("doc.txt", "x")));
    QVERIFY(FS_GetIconImage(folder, 128) == iconfolder());
    QVERIFY(FS_GetIconMask(folder, 128) == iconfoldermask());
    QVERIFY(FS_GetIconImage(file, 128) == icondocument());
    QVERIFY(FS_GetIconMask(file, 128) == icondocumentmask());
    // The fallback icon is drawn at (5, 5) with its reflection below.
    const QImage img = bkftest::toImage(render(folder));
    QVERIFY(img.copy(5, 5, 64, 64) != QImage(64, 64, QImage::Format_RGB32));
    // The icon covers rows 5 to 68, so anything that is not white from row 69 on belongs to the
    // reflection. The loops stop at the first such pixel.
    bool reflected = false;
    for (int y = 69; y < 101 && !reflected; ++y)
        for (int x = 5; x < 69 && !reflected; ++x)
            reflected = !bkftest::colourNear(img, x, y, Qt::white, 4);
    QVERIFY(reflected);
}

void TestEntry::cellHandlerDrawsTheRowsItem()
{
    bkftest::TempDir dir;
    const std::string apps = dir.makeFolder("Applications");
    dir.makeBundle("Applications/One.app", "First");
    dir.makeBundle("Applications/Two.app", "Second");
    // Set before the launcher starts, as are the two bundles, so that its first listing already
    // finds both.
    seams::setTimerScale(0.01);
    bkftest::startLauncher(apps);
    Ref<Window1> w = bkftest::activeMainWindow();
    QVERIFY(w);
    QCOMPARE(w->apps.Count(), 2);
    for (int row = 0; row < 2; ++row) {
        PictureRef direct = NewPicture(w->ListBox1->Width(), 100, 32);
        // Calls the handler directly to check that it returns true. RenderRow below goes through
        // the list box, which shows that the handler is connected to it.
        QVERIFY(w->ListBox1_CellTextPaint(direct->Graphics(), row, 0, 0, 0));
        const PictureRef cell = w->ListBox1->RenderRow(row);
        QVERIFY(cell);
        QVERIFY(inkInRows(cell, 5, 60));
        QVERIFY(inkInRows(cell, 60, 74));
    }
    // Each row shows its own item: the two rows' text differs.
    const QImage a = bkftest::toImage(w->ListBox1->RenderRow(0)).copy(86, 0, 300, 74);
    const QImage b = bkftest::toImage(w->ListBox1->RenderRow(1)).copy(86, 0, 300, 74);
    QVERIFY(a != b);
    bkftest::stopLauncher();
}

QTEST_MAIN(TestEntry)
#include "test_entry.moc"
