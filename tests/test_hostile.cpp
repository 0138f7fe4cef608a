// Files that fight back: FIFOs where a file should be, files that vanish while a row is drawn,
// icons whose decoding would cost without bound, huge files, and names that leave the bundle.

#include "support/Icons.h"
#include "support/TestSupport.h"

#include "launcher/Window1.h"
#include "platform/files/Bundle.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// Fails a call that blocks on a FIFO instead of letting the test hang: after the grace time it
// records the hang and keeps opening the FIFOs for writing, which lets a blocked open() return.
class FifoWatchdog final {
public:
    explicit FifoWatchdog(std::vector<std::string> fifos, std::chrono::milliseconds grace = std::chrono::seconds(3))
        : m_fifos(std::move(fifos))
    {
        m_thread = std::thread([this, grace] {
            std::unique_lock lock(m_mutex);
            if (m_cv.wait_for(lock, grace, [this] { return m_done; }))
                return;
            m_hung = true;
            while (!m_done) {
                lock.unlock();
                for (const std::string &f : m_fifos) {
                    const int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
                lock.lock();
                m_cv.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; });
            }
        });
    }
    ~FifoWatchdog() { stop(); }

    /// Ends the watch; true when the call had to be released from a FIFO.
    bool stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_hung;
    }

private:
    std::vector<std::string> m_fifos;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::atomic<bool> m_hung{false};
    std::thread m_thread;
};

bool replaceWithFifo(const std::string &path)
{
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Swaps a file for a FIFO the first time the platform is about to open it.
void swapForFifoBeforeOpen(const std::string &target)
{
    auto done = std::make_shared<bool>(false);
    seams::setBeforeOpenHook([target, done](const std::string &path) {
        if (!*done && path == target) {
            *done = true;
            replaceWithFifo(target);
        }
    });
}

std::string plistNamingIcon(const std::string &iconName)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>CFBundleExecutable</key>\n\t<string>app</string>\n"
           "\t<key>CFBundleIconFile</key>\n\t<string>" +
           iconName + "</string>\n</dict>\n</plist>\n";
}

// A TIFF of `pages` pages of 8 x 8 grey pixels whose pixel data lie beyond the end of the file:
// every page's header reads, no page decodes.
QByteArray tiffOfUndecodablePages(int pages)
{
    QByteArray out("II*\0", 4);
    auto le16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto le32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    le32(8);
    const quint32 ifdSize = 2 + 8 * 12 + 4;
    for (int p = 0; p < pages; ++p) {
        const quint32 next = p + 1 < pages ? quint32(out.size()) + ifdSize : 0;
        le16(8);
        auto entry = [&](quint16 tag, quint16 type, quint32 value) {
            le16(tag);
            le16(type);
            le32(1);
            if (type == 3) {
                le16(quint16(value));
                le16(0);
            } else {
                le32(value);
            }
        };
        entry(256, 3, 8);          // width
        entry(257, 3, 8);          // height
        entry(258, 3, 8);          // bits per sample
        entry(259, 3, 1);          // no compression
        entry(262, 3, 1);          // black is zero
        entry(273, 4, 0x7ffffff0); // strip offset: far beyond the file
        entry(278, 3, 8);          // rows per strip
        entry(279, 4, 64);         // strip bytes
        le32(next);
    }
    return out;
}

int darkest(const QImage &image, const QRect &area)
{
    int d = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            d = std::min(d, qGray(image.pixel(x, y)));
    return d;
}

// Gives a file new content and a modification time of its own, so that no cache answers for it.
void rewrite(const std::string &path, const std::string &contents, std::time_t when)
{
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contents.data(), qint64(contents.size()));
    f.close();
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    QVERIFY(::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0);
}

long maxResidentKiB()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestHostile final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void fifoInPlaceOfAFile_data();
    void fifoInPlaceOfAFile();
    void bundleVanishesWhileItsRowIsDrawn_data();
    void bundleVanishesWhileItsRowIsDrawn();
    void vanishedItemAnswersDefaults();
    void icnsDecodeAttemptsAreBounded_data();
    void icnsDecodeAttemptsAreBounded();
    void manyPageTiffIsBounded();
    void hugePictureIsNotDecoded();
    void oldStyleEntryKeepsItsMask();
    void overLongLineIsCut();
    void lineReadingKeepsMemoryBounded();
    void hugePropertyListCountsAsUnparseable();
    void iconNameMustStayInsideTheBundle_data();
    void iconNameMustStayInsideTheBundle();
};

void TestHostile::cleanup()
{
    seams::setBeforeOpenHook({});
    bkftest::stopLauncher();
}

void TestHostile::fifoInPlaceOfAFile_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("swapAfterCheck"); // the FIFO appears between the platform's check and its open
    for (const char *reader : {"property list", "strings file", "icon", "text stream", "picture", "file length"}) {
        QTest::addRow("%s, there from the start", reader) << reader << false;
        QTest::addRow("%s, swapped in after the check", reader) << reader << true;
    }
}

// Each read returns at once with "nothing there" instead of waiting for a writer.
void TestHostile::fifoInPlaceOfAFile()
{
    QFETCH(QString, reader);
    QFETCH(bool, swapAfterCheck);
    bkftest::TempDir d;
    const std::string bundle = bkftest::makeIconBundle(d, "F.app", "icon.png", bkftest::pngOf(32, Qt::red));
    const std::string plist = bundle + "/Contents/Info.plist";
    const std::string icon = bundle + "/Contents/Resources/icon.png";
    const std::string strings = d.writeFile("Resources/en.lproj/Localizable.strings", "\"k\" = \"localised\";\n");
    const std::string text = d.writeFile("notes.txt", "one\ntwo\n");
    const std::string picture = d.writeFile("picture.png", bkftest::pngOf(16, Qt::blue).toStdString());
    const std::string data = d.writeFile("data", "12345");
    const std::map<QString, std::string> targets{{"property list", plist}, {"strings file", strings},
                                                 {"icon", icon},           {"text stream", text},
                                                 {"picture", picture},     {"file length", data}};
    const std::string target = targets.at(reader);
    if (swapAfterCheck)
        swapForFifoBeforeOpen(target);
    else
        QVERIFY(replaceWithFifo(target));
    seams::setBundleResourcesFolder(d.file("Resources"));
    seams::setLanguage(std::string("en"));

    FifoWatchdog watchdog({target});
    bool nothing = false;
    if (reader == "property list" && !swapAfterCheck)
        nothing = bundle::readPropertyList(plist).empty() && !FolderItemRef::make(bundle)->IconImage(32, 0);
    else if (reader == "property list" || reader == "icon")
        nothing = !FolderItemRef::make(bundle)->IconImage(32, 0);
    else if (reader == "strings file")
        nothing = System::_GetLocalizedString("k", "default") == "default";
    else if (reader == "text stream")
        nothing = !TextInputStream::Open(GetFolderItem(String(text)));
    else if (reader == "picture")
        nothing = !GetFolderItem(String(picture))->OpenAsPicture();
    else
        nothing = !GetFolderItem(String(data))->LargeLength();
    QVERIFY2(!watchdog.stop(), "the read waited on the FIFO");
    QVERIFY(nothing);
}

void TestHostile::bundleVanishesWhileItsRowIsDrawn_data()
{
    QTest::addColumn<QString>("at"); // the file whose opening removes the bundle
    QTest::newRow("while its property list is read") << "/Contents/Info.plist";
    QTest::newRow("while its icon is read") << "/Contents/Resources/icon.png";
}

// The row is drawn with what can still be read, and nothing escapes to end the application.
void TestHostile::bundleVanishesWhileItsRowIsDrawn()
{
    QFETCH(QString, at);
    seams::setTimerScale(0.01);
    bkftest::TempDir d;
    const std::string apps = d.makeFolder("Applications");
    bkftest::makeIconBundle(d, "Applications/A.app", "icon.png", bkftest::pngOf(128, Qt::red));
    d.makeBundle("Applications/B.app");
    bkftest::startLauncher(apps);
    const Ref<Window1> w = bkftest::activeMainWindow();
    QVERIFY(w);
    QCOMPARE(w->apps(0)->Name().bytes(), std::string("A.app"));

    const std::string bundle = d.file("Applications/A.app");
    // The row was drawn when the window showed: new files make this drawing read them again.
    rewrite(bundle + "/Contents/Info.plist", plistNamingIcon("icon.png") + "\n", 1000000000);
    rewrite(bundle + "/Contents/Resources/icon.png", bkftest::pngOf(128, Qt::blue).toStdString(), 1000000000);
    const std::string trigger = bundle + at.toStdString();
    bool removed = false;
    seams::setBeforeOpenHook([&](const std::string &path) {
        if (!removed && path == trigger)
            removed = QDir(QString::fromStdString(bundle)).removeRecursively();
    });
    std::string unhandled;
    seams::setUnhandledExceptionHandler([&](const std::string &what) { unhandled = what; });
    w->ListBox1->ListIndex(-1);
    const QImage row = bkftest::toImage(w->ListBox1->RenderRow(0));
    seams::setUnhandledExceptionHandler({});
    QVERIFY(removed);
    QCOMPARE(unhandled, std::string());
    // The three lines of text. Whether the icon shows depends on whether its lookup still found
    // the bundle (an item's status is kept for a millisecond), so it is not looked at here.
    QVERIFY2(darkest(row, QRect(86, 5, 200, 40)) < 100, qPrintable(bkftest::saveForInspection(row, "vanished")));
}

// A path that names nothing answers with defaults rather than raising.
void TestHostile::vanishedItemAnswersDefaults()
{
    bkftest::TempDir d;
    const FolderItemRef gone = FolderItemRef::make(d.file("gone"));
    QCOMPARE(gone->CreationDate()->SecondsSinceEpoch(), std::int64_t(0));
    QCOMPARE(gone->ModificationDate()->SecondsSinceEpoch(), std::int64_t(0));
    QVERIFY(!gone->LargeLength());
    QCOMPARE(gone->Length(), std::uint64_t(0));
    QCOMPARE(gone->ResourceForkLength(), 0);
    QVERIFY(!gone->IconImage(128, 0));
}

void TestHostile::icnsDecodeAttemptsAreBounded_data()
{
    QTest::addColumn<QByteArray>("brokenType"); // JPEG 2000 entries, which do not decode here
    QTest::addColumn<int>("broken");
    QTest::addColumn<bool>("withGood"); // a good 256 and a good 512 follow them
    QTest::addColumn<bool>("found");
    QTest::newRow("one broken 128, then the good one") << QByteArray("ic07") << 1 << true << true;
    QTest::newRow("two broken 128, then the good one") << QByteArray("ic07") << 2 << true << true;
    QTest::newRow("2,000 broken 128: the stand-in") << QByteArray("ic07") << 2000 << true << false;
}

// The entry table is read once; a few of the nearest entries are tried, then the icon counts as
// missing.
void TestHostile::icnsDecodeAttemptsAreBounded()
{
    QFETCH(QByteArray, brokenType);
    QFETCH(int, broken);
    QFETCH(bool, withGood);
    QFETCH(bool, found);
    std::vector<bkftest::IcnsEntry> entries;
    for (int i = 0; i < broken; ++i)
        entries.push_back({brokenType, QByteArray("\0\0\0\x0cjP  \r\n\x87\n JPEG 2000, not decoded here", 40)});
    if (withGood) {
        entries.push_back({"ic08", bkftest::pngOf(256, Qt::green)}); // farther from 128 than the broken ones
        entries.push_back({"ic09", bkftest::pngOf(512, Qt::red)});   // farthest
    }
    bkftest::TempDir d;
    const std::string bundle = bkftest::makeIconBundle(d, "Many.app", "many", bkftest::icnsOf(entries));
    const std::uint64_t before = seams::iconDecodeAttempts();
    const PictureRef icon = FolderItemRef::make(bundle)->IconImage(128, 0);
    const std::uint64_t attempts = seams::iconDecodeAttempts() - before;
    QVERIFY2(attempts <= 3, qPrintable(QString::number(attempts)));
    QCOMPARE(bool(icon), found);
    if (icon)
        QVERIFY(bkftest::colourNear(bkftest::toImage(icon), 64, 64, Qt::green));
}

void TestHostile::manyPageTiffIsBounded()
{
    bkftest::TempDir d;
    const std::string bundle = bkftest::makeIconBundle(d, "Pages.app", "pages.tiff", tiffOfUndecodablePages(4000));
    const std::uint64_t before = seams::iconDecodeAttempts();
    QVERIFY(!FolderItemRef::make(bundle)->IconImage(128, 0));
    const std::uint64_t attempts = seams::iconDecodeAttempts() - before;
    QVERIFY2(attempts <= 3, qPrintable(QString::number(attempts)));
}

// A picture far larger than an icon is drawn is passed over without decoding it.
void TestHostile::hugePictureIsNotDecoded()
{
    auto chunk = [](const QByteArray &type, const QByteArray &data) {
        quint32 c = 0xffffffff;
        for (char ch : type + data) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320 & (0u - (c & 1)));
        }
        c = ~c;
        auto be = [](quint32 v) {
            return QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xff) + char((v >> 8) & 0xff) + char(v & 0xff);
        };
        return be(quint32(data.size())) + type + data + be(c);
    };
    // A header of 90,000 x 90,000 pixels, then the start of the pixel data.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) +
                           chunk("IHDR", QByteArray("\0\x01\x5f\x90\0\x01\x5f\x90\x08\x06\0\0\0", 13)) +
                           chunk("IDAT", QByteArray("\x78\x9c", 2));
    bkftest::TempDir d;
    const std::string bundle = bkftest::makeIconBundle(d, "Huge.app", "huge.png", png);
    const std::uint64_t before = seams::iconDecodeAttempts();
    QVERIFY(!FolderItemRef::make(bundle)->IconImage(128, 0));
    QCOMPARE(seams::iconDecodeAttempts() - before, std::uint64_t(0));
}

// An old-style entry is decoded together with the entry that holds its mask.
void TestHostile::oldStyleEntryKeepsItsMask()
{
    // it32: four zero bytes, then the red, green and blue planes run-length coded (a byte of
    // 0x80 + n - 3 repeats the next byte n times); t8mk: the alpha plane, left half opaque.
    auto plane = [](char value) {
        QByteArray out;
        for (int left = 128 * 128; left > 0;) {
            const int n = std::min(left, 130);
            if (n >= 3)
                out += char(0x80 + n - 3);
            else
                out += char(n - 1);
            out += QByteArray(n >= 3 ? 1 : n, value);
            left -= n;
        }
        return out;
    };
    const QByteArray rgb = QByteArray(4, '\0') + plane(char(255)) + plane(0) + plane(0);
    QByteArray alpha;
    for (int y = 0; y < 128; ++y)
        alpha += QByteArray(64, char(255)) + QByteArray(64, '\0');
    bkftest::TempDir d;
    const std::string bundle = bkftest::makeIconBundle(
        d, "Old.app", "old", bkftest::icnsOf({{"it32", rgb}, {"t8mk", alpha}, {"ic08", QByteArray("junk")}}));
    const PictureRef icon = FolderItemRef::make(bundle)->IconImage(128, 0);
    const PictureRef mask = FolderItemRef::make(bundle)->IconMask(128, 0);
    QVERIFY(icon && mask);
    QVERIFY(bkftest::colourNear(bkftest::toImage(icon), 20, 64, Qt::red));
    QVERIFY(bkftest::colourNear(bkftest::toImage(mask), 20, 64, Qt::black));
    QVERIFY(bkftest::colourNear(bkftest::toImage(mask), 110, 64, Qt::white));
}

// A line longer than the reader's bound comes out cut at the bound; the rest of it is skipped and
// the next line follows.
void TestHostile::overLongLineIsCut()
{
    bkftest::TempDir d;
    const std::size_t bound = 1 << 20;
    const std::string path = d.writeFile("long.txt", "first\r\n" + std::string(3 * bound + 5, 'x') + "\nlast\r");
    const TextInputStreamRef in = TextInputStream::Open(GetFolderItem(String(path)));
    QVERIFY(in);
    QCOMPARE(in->ReadLine().bytes(), std::string("first"));
    QCOMPARE(in->ReadLine().bytes(), std::string(bound, 'x'));
    QCOMPARE(in->ReadLine().bytes(), std::string("last"));
    QVERIFY(in->EndOfFile());
    QCOMPARE(in->ReadLine().bytes(), std::string());
}

void TestHostile::lineReadingKeepsMemoryBounded()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's quarantine keeps every freed line resident");
#endif
    bkftest::TempDir d;
    const std::string line = std::string(1000, 'y') + "\n";
    std::string chunk;
    for (int i = 0; i < 1024; ++i)
        chunk += line;
    const std::string path = d.file("big.txt");
    {
        QFile f(QString::fromStdString(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 96; ++i) // about 96 MiB
            f.write(chunk.data(), qint64(chunk.size()));
    }
    const long before = maxResidentKiB();
    const TextInputStreamRef in = TextInputStream::Open(GetFolderItem(String(path)));
    QVERIFY(in);
    std::size_t lines = 0;
    while (!in->EndOfFile()) {
        in->ReadLine();
        ++lines;
    }
    in->Close();
    QCOMPARE(lines, std::size_t(96 * 1024));
    const long grownMiB = (maxResidentKiB() - before) / 1024;
    QVERIFY2(grownMiB < 32, qPrintable(QString::number(grownMiB)));
}

void TestHostile::hugePropertyListCountsAsUnparseable()
{
    bkftest::TempDir d;
    const std::string bundle = bkftest::makeIconBundle(d, "Huge.app", "icon.png", bkftest::pngOf(32, Qt::red));
    QVERIFY(FolderItemRef::make(bundle)->IconImage(32, 0));
    std::string plist = plistNamingIcon("icon.png");
    plist.insert(plist.rfind("</dict>"), "<!-- " + std::string(9 << 20, '.') + " -->\n");
    d.writeFile("Huge.app/Contents/Info.plist", plist);
    QVERIFY(bundle::readPropertyList(bundle + "/Contents/Info.plist").empty());
    QVERIFY(!bundle::iconFile(bundle));
}

void TestHostile::iconNameMustStayInsideTheBundle_data()
{
    QTest::addColumn<QString>("layout"); // "contents": Info.plist's CFBundleIconFile; "flat": NSIcon
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("used");
    QTest::newRow("plain name") << "contents"
                                << "icon.png" << true;
    QTest::newRow("in a subfolder") << "contents"
                                    << "sub/icon.png" << true;
    QTest::newRow("up and back inside") << "contents"
                                        << "sub/../icon.png" << true;
    QTest::newRow("up out of the bundle") << "contents"
                                          << "../../../outside.png" << false;
    QTest::newRow("absolute path") << "contents"
                                   << "@/outside.png" << false;
    QTest::newRow("absolute path, dotted out") << "contents"
                                               << "/../../../../../../../../@/outside.png" << false;
    QTest::newRow("link to outside") << "contents"
                                     << "link.png" << false;
    QTest::newRow("flat: plain name") << "flat"
                                      << "icon.png" << true;
    QTest::newRow("flat: up out of the bundle") << "flat"
                                                << "../../outside.png" << false;
    QTest::newRow("flat: link to outside") << "flat"
                                           << "link.png" << false;
}

// A name that resolves outside the bundle counts as missing.
void TestHostile::iconNameMustStayInsideTheBundle()
{
    QFETCH(QString, layout);
    QFETCH(QString, name);
    QFETCH(bool, used);
    bkftest::TempDir d;
    const std::string outside = d.writeFile("outside.png", bkftest::pngOf(32, Qt::blue).toStdString());
    const std::string bundle = d.makeFolder("B.app");
    const std::string resources = layout == "contents" ? bundle + "/Contents/Resources" : bundle + "/Resources";
    d.writeFile("B.app/" + resources.substr(bundle.size() + 1) + "/icon.png",
                bkftest::pngOf(32, Qt::red).toStdString());
    d.writeFile("B.app/" + resources.substr(bundle.size() + 1) + "/sub/icon.png",
                bkftest::pngOf(32, Qt::red).toStdString());
    QVERIFY(::symlink(outside.c_str(), (resources + "/link.png").c_str()) == 0);
    const std::string iconName = name.replace("@", QString::fromStdString(d.path())).toStdString();
    if (layout == "contents")
        d.writeFile("B.app/Contents/Info.plist", plistNamingIcon(iconName));
    else
        d.writeFile("B.app/Resources/Info-gnustep.plist", "{ NSExecutable = B; NSIcon = \"" + iconName + "\"; }\n");

    const std::optional<std::string> file = bundle::iconFile(bundle);
    const PictureRef icon = FolderItemRef::make(bundle)->IconImage(32, 0);
    QCOMPARE(bool(file), used);
    QCOMPARE(bool(icon), used);
    if (icon)
        QVERIFY(bkftest::colourNear(bkftest::toImage(icon), 16, 16, Qt::red));
}

QTEST_MAIN(TestHostile)
#include "test_hostile.moc"
