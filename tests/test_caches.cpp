// What the platform keeps between calls shows every change on disk at the next call: folder
// listings, property lists, decoded icons and the pictures made from them, version texts and
// formatted dates; and the cache they are built on keeps within its budget, dropping the least
// recently used entries rather than everything.

#include "support/Icons.h"
#include "support/TestSupport.h"

#include "launcher/BrackenfoldGlobals_FileSystem1.h"
#include "launcher/Window1.h"
#include "platform/qt/Cache.h"
#include "platform/qt/Widgets.h"
#include "shared/gBrackenfoldGlobals1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace platform;

namespace {

// The colour at the middle of the drawn icon of an entry (the icon covers 64 x 64 from (5, 5)).
QColor drawnIconColour(const FolderItemRef &item)
{
    PictureRef p = NewPicture(529, 100, 32);
    BrackenfoldGlobals_FileSystem1::FS_DrawData(item, p->Graphics());
    return bkftest::toImage(p).pixelColor(37, 37);
}

// The colour at the middle of the reflection, right under the icon.
QColor drawnReflectionColour(const FolderItemRef &item)
{
    PictureRef p = NewPicture(529, 100, 32);
    BrackenfoldGlobals_FileSystem1::FS_DrawData(item, p->Graphics());
    return bkftest::toImage(p).pixelColor(37, 71);
}

bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Sets a file's modification time (and so its change time) to a whole second.
void setModified(const std::string &path, std::time_t seconds)
{
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

QString text(const String &s)
{
    return QString::fromStdString(s.bytes());
}

class ListWindow final : public Window {
public:
    String ClassName() const override { return "ListWindow"; }
};

} // namespace

class TestCaches final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cacheKeepsItsBudgetDroppingTheLeastRecent();
    void cacheDoesNotKeepAnEntryOverItsBudget();
    void listingFollowsTheFolder();
    void itemsOfAListingKnowTheirPath();
    void activationShowsBundlesAddedRemovedAndTheFolderReplaced();
    void replacedIconShowsAtTheNextPaint_data();
    void replacedIconShowsAtTheNextPaint();
    void editedPropertyListChangesTheIcon();
    void editedPropertyListChangesTheVersion();
    void bundleItemCountFollowsItsContents();
    void datesFollowTheFileAndTheZone();
    void editedStringsFileChangesTheText();
    void textDrawnAgainLooksTheSame_data();
    void textDrawnAgainLooksTheSame();
    void derivedPicturesFollowTheirSource();
    void newPictureSharingTheDrawnOneStaysItsOwn();
    void listRepaintsOnceForABurstOfRows();
};

void TestCaches::initTestCase()
{
    qputenv("TZ", "UTC");
    ::tzset();
}

// Starting and stopping the launcher resets these.
void TestCaches::init()
{
    seams::setBundleResourcesFolder(bkftest::bundleResources());
    gBrackenfoldGlobals1::cr = Chr(13);
    gBrackenfoldGlobals1::colon = String(" : ", Encoding::UTF8);
    gBrackenfoldGlobals1::space = String(" ", Encoding::UTF8);
}

void TestCaches::cacheKeepsItsBudgetDroppingTheLeastRecent()
{
    // Entries of 1,000 bytes (plus bookkeeping) in a budget that holds three of them.
    cache::LruCache<int, int> c(3 * 1000 + 3 * 300);
    QVERIFY(c.insert(1, 10, 1000));
    QVERIFY(c.insert(2, 20, 1000));
    QVERIFY(c.insert(3, 30, 1000));
    QCOMPARE(c.size(), std::size_t(3));
    QVERIFY(c.find(1)); // 1 is now the most recent; 2 the least
    QVERIFY(c.insert(4, 40, 1000));
    QCOMPARE(c.size(), std::size_t(3));
    QVERIFY(!c.find(2));
    QCOMPARE(*c.find(1), 10);
    QCOMPARE(*c.find(3), 30);
    QCOMPARE(*c.find(4), 40);
    QVERIFY(c.bytes() <= c.budget());
    // Replacing an entry counts it once.
    QVERIFY(c.insert(4, 41, 1000));
    QCOMPARE(c.size(), std::size_t(3));
    QCOMPARE(*c.find(4), 41);
}

void TestCaches::cacheDoesNotKeepAnEntryOverItsBudget()
{
    cache::LruCache<std::string, std::string> c(4096);
    QVERIFY(c.insert("small", "kept", 100));
    QVERIFY(!c.insert("huge", "dropped", 1u << 20));
    QVERIFY(!c.find("huge"));
    QVERIFY(c.find("small")); // an entry too big for the cache evicts nothing
    // A key given a value too big loses its old value rather than keeping a stale one.
    QVERIFY(!c.insert("small", "too big now", 1u << 20));
    QVERIFY(!c.find("small"));
}

void TestCaches::listingFollowsTheFolder()
{
    bkftest::TempDir dir;
    const std::string folder = dir.makeFolder("Applications");
    dir.makeBundle("Applications/A.app");
    dir.makeBundle("Applications/B.app");
    QCOMPARE(GetFolderItem(String(folder))->Count(), 2);
    // A new item for the same folder: added, then removed entries show.
    dir.makeBundle("Applications/C.app");
    FolderItemRef after = GetFolderItem(String(folder));
    QCOMPARE(after->Count(), 3);
    QCOMPARE(text(after->Item(3)->Name()), QStringLiteral("C.app"));
    QVERIFY(QDir(QString::fromStdString(dir.file("Applications/A.app"))).removeRecursively());
    after = GetFolderItem(String(folder));
    QCOMPARE(after->Count(), 2);
    QCOMPARE(text(after->Item(1)->Name()), QStringLiteral("B.app"));
    // The folder renamed away and another put at its path: the other one's entries.
    QVERIFY(::rename(folder.c_str(), dir.file("Old").c_str()) == 0);
    QCOMPARE(GetFolderItem(String(folder))->Count(), 0);
    dir.makeBundle("Applications/Z.app");
    after = GetFolderItem(String(folder));
    QCOMPARE(after->Count(), 1);
    QCOMPARE(text(after->Item(1)->Name()), QStringLiteral("Z.app"));
}

void TestCaches::itemsOfAListingKnowTheirPath()
{
    bkftest::TempDir dir;
    const std::string folder = dir.makeFolder("Applications");
    dir.makeBundle("Applications/Only.app", "3.1");
    FolderItemRef item = GetFolderItem(String(folder))->Item(1);
    QVERIFY(item);
    QCOMPARE(text(item->Name()), QStringLiteral("Only.app"));
    QCOMPARE(text(item->DisplayName()), QStringLiteral("Only"));
    QCOMPARE(item->path(), folder + "/Only.app");
    QCOMPARE(text(item->UnixPath()), QString::fromStdString(folder + "/Only.app"));
    QVERIFY(item->Directory());
    QCOMPARE(text(gBrackenfoldGlobals1::FS_GetAppVersion(item)), QStringLiteral("3.1"));
    QCOMPARE(item->Parent()->path(), folder);
}

void TestCaches::activationShowsBundlesAddedRemovedAndTheFolderReplaced()
{
    bkftest::TempDir dir;
    const std::string apps = dir.makeFolder("Applications");
    dir.makeBundle("Applications/One.app");
    dir.makeBundle("Applications/Two.app");
    seams::setTimerScale(0.01);
    bkftest::startLauncher(apps);
    Ref<Window1> w = bkftest::activeMainWindow();
    QVERIFY(w);
    QCOMPARE(w->apps.Count(), 2);

    dir.makeBundle("Applications/Three.app");
    w->Event_Activate();
    QCOMPARE(w->apps.Count(), 3);
    QCOMPARE(w->ListBox1->ListCount(), 3);

    QVERIFY(QDir(QString::fromStdString(dir.file("Applications/One.app"))).removeRecursively());
    w->Event_Activate();
    QCOMPARE(w->apps.Count(), 2);
    QCOMPARE(text(w->apps(0)->Name()), QStringLiteral("Three.app"));

    QVERIFY(::rename(apps.c_str(), dir.file("Before").c_str()) == 0);
    dir.makeBundle("Applications/New.app");
    dir.makeBundle("Applications/Newer.app");
    dir.makeBundle("Applications/Newest.app");
    w->Event_Activate();
    QCOMPARE(w->apps.Count(), 3);
    QCOMPARE(text(w->apps(0)->Name()), QStringLiteral("New.app"));
    QCOMPARE(w->ListBox1->ListIndex(), 0);
    bkftest::stopLauncher();
}

void TestCaches::replacedIconShowsAtTheNextPaint_data()
{
    QTest::addColumn<QString>("iconName");
    QTest::addColumn<bool>("byRename");
    QTest::newRow("PNG rewritten in place") << QStringLiteral("Icon.png") << false;
    QTest::newRow("PNG replaced by rename") << QStringLiteral("Icon.png") << true;
    QTest::newRow("ICNS rewritten in place") << QStringLiteral("Icon.icns") << false;
}

void TestCaches::replacedIconShowsAtTheNextPaint()
{
    QFETCH(QString, iconName);
    QFETCH(bool, byRename);
    const bool icns = iconName.endsWith(QStringLiteral(".icns"));
    auto iconOf = [icns](QColor c) {
        const QByteArray png = bkftest::pngOf(128, c);
        return icns ? bkftest::icnsOf({{"ic07", png}}) : png;
    };
    bkftest::TempDir dir;
    const std::string name = iconName.toStdString();
    const std::string bundle = bkftest::makeIconBundle(dir, "Paint.app", name, iconOf(QColor(220, 20, 20)));
    FolderItemRef item = GetFolderItem(String(bundle));
    QVERIFY(near(drawnIconColour(item), QColor(220, 20, 20)));
    QVERIFY(near(drawnIconColour(item), QColor(220, 20, 20))); // drawn again from what is kept

    // Same size, other pixels: only the file's stamp tells the versions apart.
    const std::string iconPath = bundle + "/Contents/Resources/" + name;
    const QByteArray blue = iconOf(QColor(20, 20, 220));
    if (byRename) {
        dir.writeFile("Paint.app/Contents/Resources/new", blue.toStdString());
        QVERIFY(::rename((bundle + "/Contents/Resources/new").c_str(), iconPath.c_str()) == 0);
    } else {
        dir.writeFile("Paint.app/Contents/Resources/" + name, blue.toStdString());
    }
    QTest::qWait(2); // past the moment for which one row's image and mask share one lookup
    QVERIFY(near(drawnIconColour(item), QColor(20, 20, 220)));
    QVERIFY(near(drawnReflectionColour(item), QColor(20, 20, 220), 120));
    // A new item for the same bundle, as the next rebuild makes, sees the same.
    QVERIFY(near(drawnIconColour(GetFolderItem(String(bundle))), QColor(20, 20, 220)));
}

void TestCaches::editedPropertyListChangesTheIcon()
{
    bkftest::TempDir dir;
    const std::string bundle = bkftest::makeIconBundle(dir, "Named.app", "Red.png", bkftest::pngOf(128, Qt::red));
    dir.writeFile("Named.app/Contents/Resources/Green.png", bkftest::pngOf(128, Qt::green).toStdString());
    FolderItemRef item = GetFolderItem(String(bundle));
    QVERIFY(near(drawnIconColour(item), Qt::red));
    // The same property list naming the other icon: same length, so only the stamp changes.
    const std::string plist = bundle + "/Contents/Info.plist";
    QFile f(QString::fromStdString(plist));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray content = f.readAll();
    f.close();
    content.replace("Red.png", "Green.png");
    dir.writeFile("Named.app/Contents/Info.plist", content.toStdString());
    QTest::qWait(2);
    QVERIFY(near(drawnIconColour(item), Qt::green));
    // The plist gone: the folder picture stands in.
    QVERIFY(QFile::remove(QString::fromStdString(plist)));
    QTest::qWait(2);
    QVERIFY(!item->IconImage(128, 0));
}

void TestCaches::editedPropertyListChangesTheVersion()
{
    bkftest::TempDir dir;
    const std::string bundle = dir.makeBundle("Versioned.app", "1.0");
    FolderItemRef item = GetFolderItem(String(bundle));
    QCOMPARE(text(gBrackenfoldGlobals1::FS_GetAppVersion(item)), QStringLiteral("1.0"));
    QCOMPARE(text(gBrackenfoldGlobals1::FS_GetAppVersion(item)), QStringLiteral("1.0"));
    // Rewritten with the same length, then with another; then removed.
    const std::string plist = bundle + "/Contents/Info.plist";
    QFile f(QString::fromStdString(plist));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    f.close();
    QByteArray edited = content;
    edited.replace("1.0", "2.0");
    dir.writeFile("Versioned.app/Contents/Info.plist", edited.toStdString());
    QCOMPARE(text(gBrackenfoldGlobals1::FS_GetAppVersion(item)), QStringLiteral("2.0"));
    edited = content;
    edited.replace("1.0", "10.4.11");
    dir.writeFile("Versioned.app/Contents/Info.plist", edited.toStdString());
    QCOMPARE(text(gBrackenfoldGlobals1::FS_GetAppVersion(item)), QStringLiteral("10.4.11"));
    QVERIFY(QFile::remove(QString::fromStdString(plist)));
    QCOMPARE(text(gBrackenfoldGlobals1::FS_GetAppVersion(item)), QString());
}

void TestCaches::bundleItemCountFollowsItsContents()
{
    bkftest::TempDir dir;
    const std::string bundle = dir.makeBundle("Counted.app");
    auto countLine = [&] {
        const QString info = text(BrackenfoldGlobals_FileSystem1::FS_InformationText(GetFolderItem(String(bundle))));
        return info.section(QLatin1Char('\r'), 0, 0);
    };
    const int entries = static_cast<int>(
        QDir(QString::fromStdString(bundle)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size());
    auto counted = [](int n) { return QStringLiteral("(%1)").arg(n); };
    QVERIFY2(countLine().endsWith(counted(entries)), qPrintable(countLine()));
    dir.writeFile("Counted.app/Extra", "x");
    QVERIFY2(countLine().endsWith(counted(entries + 1)), qPrintable(countLine()));
    QVERIFY(QFile::remove(QString::fromStdString(bundle + "/Extra")));
    QVERIFY2(countLine().endsWith(counted(entries)), qPrintable(countLine()));
}

void TestCaches::datesFollowTheFileAndTheZone()
{
    bkftest::TempDir dir;
    const std::string file = dir.writeFile("dated.txt", "x");
    FolderItemRef item = GetFolderItem(String(file));
    setModified(file, 1700000000); // 2023-11-14 22:13:20 UTC
    const QString first = text(item->ModificationDate()->LongTime());
    QCOMPARE(text(item->ModificationDate()->LongTime()), first);
    setModified(file, 1700000000 + 3600 + 60 + 1);
    const QString second = text(item->ModificationDate()->LongTime());
    QVERIFY2(first != second, qPrintable(first));
    QVERIFY(text(item->ModificationDate()->ShortDate()) != QString());
    // The same moment in another zone reads as another clock time.
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
    const QString tokyo = text(item->ModificationDate()->LongTime());
    qputenv("TZ", "UTC");
    ::tzset();
    QVERIFY2(tokyo != second, qPrintable(tokyo));
    QCOMPARE(text(item->ModificationDate()->LongTime()), second);
}

void TestCaches::editedStringsFileChangesTheText()
{
    bkftest::TempDir dir;
    dir.writeFile("Resources/fr.lproj/Localizable.strings", "\"Greeting\" = \"Un\";\n");
    seams::setBundleResourcesFolder(dir.file("Resources"));
    seams::setLanguage("fr");
    QCOMPARE(text(System::_GetLocalizedString("Greeting", "none")), QStringLiteral("Un"));
    QCOMPARE(text(System::_GetLocalizedString("Greeting", "none")), QStringLiteral("Un"));
    dir.writeFile("Resources/fr.lproj/Localizable.strings", "\"Greeting\" = \"Deux\";\n");
    QCOMPARE(text(System::_GetLocalizedString("Greeting", "none")), QStringLiteral("Deux"));
    QVERIFY(QFile::remove(QString::fromStdString(dir.file("Resources/fr.lproj/Localizable.strings"))));
    QCOMPARE(text(System::_GetLocalizedString("Greeting", "none")), QStringLiteral("none"));
    seams::setLanguage(std::nullopt);
    seams::setBundleResourcesFolder(bkftest::bundleResources());
}

void TestCaches::textDrawnAgainLooksTheSame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("wrapWidth");
    QTest::newRow("lines") << QStringLiteral("Example.app  : Total Size (1,234)\r/tmp/Applications/Example.app\r") << 0;
    QTest::newRow("wrapped") << QStringLiteral("2.1, Copyright 2008 Example Makers, all rights kept by them") << 120;
    QTest::newRow("accents") << QStringLiteral("Caf\u00e9 \u00fcber \ufb01ne") << 0;
}

void TestCaches::textDrawnAgainLooksTheSame()
{
    QFETCH(QString, text);
    QFETCH(int, wrapWidth);
    // Drawn once, a second time and a third, as a row is painted again and again: the same pixels.
    QList<QImage> drawn;
    for (int pass = 0; pass < 3; ++pass) {
        PictureRef p = NewPicture(300, 100, 32);
        GraphicsRef g = p->Graphics();
        g->TextFont("SmallSystem");
        g->DrawString(String(text.toStdString(), Encoding::UTF8), 10, 20, wrapWidth, false);
        drawn.append(bkftest::toImage(p));
    }
    QImage blank(drawn[0].size(), drawn[0].format());
    blank.fill(Qt::white);
    QVERIFY(drawn[0] != blank); // the text drew ink
    QVERIFY(drawn[0] == drawn[1]);
    QVERIFY(drawn[1] == drawn[2]);
}

void TestCaches::derivedPicturesFollowTheirSource()
{
    PictureRef source = NewPicture(8, 8, 32);
    source->Graphics()->ForeColor(RGB(200, 0, 0));
    source->Graphics()->FillRect(0, 0, 8, 8);
    QCOMPARE(source->ScaledBilinear(4, 4)->Pixel(1, 1), RGB(200, 0, 0));
    QCOMPARE(source->FlippedVertically()->Pixel(0, 0), RGB(200, 0, 0));
    // Redrawn: the next scale and flip are of the new pixels.
    source->Graphics()->ForeColor(RGB(0, 0, 200));
    source->Graphics()->FillRect(0, 0, 8, 4);
    QCOMPARE(source->ScaledBilinear(4, 4)->Pixel(1, 0), RGB(0, 0, 200));
    QCOMPARE(source->FlippedVertically()->Pixel(0, 7), RGB(0, 0, 200));
    source->SetPixel(0, 7, RGB(0, 200, 0));
    QCOMPARE(source->FlippedVertically()->Pixel(0, 0), RGB(0, 200, 0));
    // A picture blended through a mask over white follows a change of the mask.
    PictureRef masked = NewPicture(8, 8, 32);
    masked->Graphics()->ForeColor(RGB(0, 0, 0));
    masked->Graphics()->FillRect(0, 0, 8, 8);
    masked->Mask(true)->Graphics()->ForeColor(RGB(0, 0, 0));
    masked->Mask(true)->Graphics()->FillRect(0, 0, 8, 8);
    PictureRef over = NewPicture(8, 8, 32);
    over->Graphics()->DrawPicture(masked, 0, 0);
    QCOMPARE(over->Pixel(3, 3), RGB(0, 0, 0));
    masked->Mask(true)->Graphics()->ForeColor(RGB(255, 255, 255));
    masked->Mask(true)->Graphics()->FillRect(0, 0, 8, 8);
    PictureRef overAgain = NewPicture(8, 8, 32);
    overAgain->Graphics()->DrawPicture(masked, 0, 0);
    QCOMPARE(overAgain->Pixel(3, 3), RGB(255, 255, 255));
}

void TestCaches::newPictureSharingTheDrawnOneStaysItsOwn()
{
    // New pictures of one size start from the same white; each is drawn into on its own.
    PictureRef first = NewPicture(16, 16, 32);
    PictureRef second = NewPicture(16, 16, 32);
    first->Graphics()->ForeColor(RGB(0, 0, 0));
    first->Graphics()->FillRect(0, 0, 16, 16);
    second->SetPixel(1, 1, RGB(1, 2, 3));
    QCOMPARE(second->Pixel(0, 0), RGB(255, 255, 255));
    QCOMPARE(first->Pixel(1, 1), RGB(0, 0, 0));
    QCOMPARE(NewPicture(16, 16, 32)->Pixel(1, 1), RGB(255, 255, 255));

    PictureRef a = NewPicture(16, 16, 32);
    a->Graphics()->ForeColor(RGB(10, 20, 30));
    a->Graphics()->FillRect(0, 0, 16, 16);
    PictureRef b = NewPicture(16, 16, 32);
    b->Graphics()->DrawPicture(a, 0, 0);
    QCOMPARE(b->Pixel(5, 5), RGB(10, 20, 30));
    b->SetPixel(5, 5, RGB(255, 0, 0));
    b->Graphics()->ForeColor(RGB(0, 255, 0));
    b->Graphics()->FillRect(0, 0, 2, 2);
    QCOMPARE(a->Pixel(5, 5), RGB(10, 20, 30));
    QCOMPARE(a->Pixel(0, 0), RGB(10, 20, 30));
    a->Graphics()->ForeColor(RGB(0, 0, 0));
    a->Graphics()->FillRect(8, 8, 8, 8);
    QCOMPARE(b->Pixel(10, 10), RGB(10, 20, 30));
    // Drawn into a picture that is no longer new: drawn over what it holds, not in its place.
    PictureRef small = NewPicture(16, 16, 32);
    small->Mask(true)->Graphics()->ForeColor(RGB(0, 0, 0));
    small->Mask(true)->Graphics()->FillRect(0, 0, 4, 4);
    b->Graphics()->DrawPicture(small, 0, 0);
    QCOMPARE(b->Pixel(10, 10), RGB(10, 20, 30));
    QCOMPARE(b->Pixel(1, 1), RGB(255, 255, 255));
}

void TestCaches::listRepaintsOnceForABurstOfRows()
{
    auto w = Window::New<ListWindow>();
    auto list = Ref<Listbox>::make();
    list->Name("List");
    list->SetBounds(0, 0, 300, 380);
    list->DefaultRowHeight(100);
    w->_AddControl(list);
    w->Show();
    QVERIFY(QTest::qWaitForWindowExposed(list->impl().widget->window()));
    auto *widget = static_cast<ListboxWidget *>(list->impl().widget.data());
    QTest::qWait(50);
    const int before = widget->paintCount;
    QElapsedTimer took;
    took.start();
    // A rebuild as the main window does it: every row removed, then rows added with yields.
    list->DeleteAllRows();
    for (int i = 0; i < 3000; ++i) {
        list->AddRow("");
        QCoreApplication::processEvents();
    }
    const qint64 ms = took.elapsed();
    const int during = widget->paintCount - before;
    // At most one repaint a frame while the rows keep changing.
    QVERIFY2(during <= 1 + ms / 16, qPrintable(QStringLiteral("%1 paints in %2 ms").arg(during).arg(ms)));
    QTRY_VERIFY(widget->paintCount > before); // and the rows do show
    QCOMPARE(list->ListCount(), 3000);
    list->ListIndex(2999);
    QVERIFY(list->ScrollPosition() > 2990); // the scroll range caught up before the scroll
    forgetAllWindowsForTests();
}

QTEST_MAIN(TestCaches)
#include "test_caches.moc"
