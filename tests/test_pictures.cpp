// The picture table: loaded on first success, retried after a failure, one shared object.

#include "support/TestSupport.h"

#include "shared/Pictures.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace platform;

using Accessor = PictureRef (*)();
// Lets QVariant carry the function pointer, which is how addColumn and QFETCH hand an accessor
// from a data row to the test.
Q_DECLARE_METATYPE(Accessor)

class TestPictures final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    // In this order: nothing may load a picture before noBundleGivesNone runs.
    void noBundleGivesNone();
    // Needs iconmac and iconuniversal still unloaded, so it must stay ahead of sizesOfTheArtwork,
    // which loads the whole table.
    void loadsOnceThenShares();
    void sizesOfTheArtwork_data();
    void sizesOfTheArtwork();
    void applicationPictureCarriesItsMask();
};

void TestPictures::cleanup()
{
    // Qt Test calls this after each test function and each data row, so it also runs where no
    // launcher was started.
    bkftest::stopLauncher();
}

// The one list of accessors. The name serves three ends: the failure message in noBundleGivesNone,
// the row tag, and the key into the size map of sizesOfTheArtwork_data.
static const std::vector<std::pair<const char *, Accessor>> &all()
{
    static const std::vector<std::pair<const char *, Accessor>> pictures{{"iconactionmask", iconactionmask},
                                                                         {"iconaction", iconaction},
                                                                         {"buttonicon", buttonicon},
                                                                         {"buttoniconmask", buttoniconmask},
                                                                         {"iconmac", iconmac},
                                                                         {"iconuniversal", iconuniversal},
                                                                         {"graphgreencenter", graphgreencenter},
                                                                         {"graphgreenleft", graphgreenleft},
                                                                         {"graphgreenright", graphgreenright},
                                                                         {"graphgreycenter", graphgreycenter},
                                                                         {"graphgreyleft", graphgreyleft},
                                                                         {"graphgreyright", graphgreyright},
                                                                         {"graphmaskcenter", graphmaskcenter},
                                                                         {"graphmaskleft", graphmaskleft},
                                                                         {"graphmaskright", graphmaskright},
                                                                         {"shadedmask", shadedmask},
                                                                         {"bkfbannermask", bkfbannermask},
                                                                         {"bkfbanner", bkfbanner},
                                                                         {"bottomedge", bottomedge},
                                                                         {"iconfoldermask", iconfoldermask},
                                                                         {"iconfolder", iconfolder},
                                                                         {"icondocumentmask", icondocumentmask},
                                                                         {"icondocument", icondocument}};
    return pictures;
}

void TestPictures::noBundleGivesNone()
{
    seams::setBundleResourcesFolder(std::string()); // not inside a bundle
    // Checked before the loop, because a picture dropped from the table would otherwise just be
    // skipped. The cast is needed since QCOMPARE wants both sides of one type.
    QCOMPARE(all().size(), std::size_t(23));
    // The second pass asks accessors that have already failed once: they must give null again.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &[name, accessor] : all())
            QVERIFY2(!accessor(), name);
    }
}

void TestPictures::loadsOnceThenShares()
{
    bkftest::TempDir dir;
    const QString folder = QString::fromStdString(dir.makeFolder("Resources"));
    // This setting is left in place at the end; sizesOfTheArtwork sets its own folder for each
    // row.
    seams::setBundleResourcesFolder(folder.toStdString());
    // The folder exists but holds no file yet. This failure and the next one go through the same
    // accessor that succeeds below, which is what shows that a failure is retried.
    QVERIFY(!iconmac());
    // A file that holds no picture is no picture either.
    dir.writeFile("Resources/iconmac.jpg", "not a picture");
    QVERIFY(!iconmac());
    // QFile::copy refuses to overwrite, so the bad file has to go before the real one can take its
    // name.
    QFile::remove(folder + "/iconmac.jpg");
    QVERIFY(QFile::copy(QString::fromStdString(bkftest::bundleResources()) + "/iconmac.jpg", folder + "/iconmac.jpg"));
    // Kept to compare later calls with. After the file is removed below, a fresh read would fail,
    // so an equal result can only be the picture already held.
    PictureRef first = iconmac();
    QVERIFY(first);
    QVERIFY(iconmac() == first);
    // Once loaded, the file is never read again.
    QVERIFY(QFile::remove(folder + "/iconmac.jpg"));
    QVERIFY(iconmac() == first);
    // Loading one picture loads no other.
    QVERIFY(!iconuniversal());
}

// Makes one row per entry of all(), in that order, tagged with the picture's name.
void TestPictures::sizesOfTheArtwork_data()
{
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<QSize>("size");
    // Width comes first. The graph pieces share the height 20: the left and right ends are 30
    // wide, the centre 10.
    const QSize icon(128, 128), badge(95, 128), cap(30, 20), slice(10, 20);
    // Keyed by std::string so that lookup goes by content; const char pointers as keys would be
    // compared by address.
    const std::map<std::string, QSize> sizes{{"iconactionmask", icon},
                                             {"iconaction", icon},
                                             {"buttonicon", icon},
                                             {"buttoniconmask", icon},
                                             {"iconmac", badge},
                                             {"iconuniversal", badge},
                                             {"graphgreencenter", slice},
                                             {"graphgreenleft", cap},
                                             {"graphgreenright", cap},
                                             {"graphgreycenter", slice},
                                             {"graphgreyleft", cap},
                                             {"graphgreyright", cap},
                                             {"graphmaskcenter", slice},
                                             {"graphmaskleft", cap},
                                             {"graphmaskright", cap},
                                             {"shadedmask", QSize(128, 64)},
                                             {"bkfbannermask", QSize(530, 50)},
                                             {"bkfbanner", QSize(530, 50)},
                                             {"bottomedge", QSize(530, 28)},
                                             {"iconfoldermask", icon},
                                             {"iconfolder", icon},
                                             {"icondocumentmask", icon},
                                             {"icondocument", icon}};
    // The at() call throws for a name without a size, so a picture added to all() must get an
    // entry in the map too. An entry that stands only in the map goes unnoticed.
    for (const auto &[name, accessor] : all())
        QTest::newRow(name) << accessor << sizes.at(name);
}

void TestPictures::sizesOfTheArtwork()
{
    QFETCH(Accessor, accessor);
    QFETCH(QSize, size);
    // Set in each row, since the folder may still be the temporary one of loadsOnceThenShares. The
    // iconmac loaded there was a copy of this bundle's file, so its size holds as well.
    seams::setBundleResourcesFolder(bkftest::bundleResources());
    PictureRef p = accessor();
    QVERIFY(p);
    QCOMPARE(QSize(p->Width(), p->Height()), size);
}

void TestPictures::applicationPictureCarriesItsMask()
{
    bkftest::TempDir apps;
    seams::setTimerScale(0.01);
    bkftest::startLauncher(apps.path());
    // Fetched through the accessor only after the launcher has started. Because each picture is
    // one shared object, a mask drawn during start-up is visible here even if an earlier test had
    // loaded buttonicon already.
    PictureRef icon = buttonicon();
    QVERIFY(icon);
    QVERIFY(icon->HasMask());
    // The mask is buttoniconmask drawn into it: the same pixels.
    const QImage drawn = bkftest::toImage(icon->Mask(false));
    // The sizes are compared before any pixel, so that each sampled point lies in both images or
    // in neither.
    const QImage source = bkftest::toImage(buttoniconmask());
    QCOMPARE(drawn.size(), source.size());
    // Samples two opposite corners, the centre and a point near the left edge, not the whole
    // image. Each channel may differ by the small tolerance passed last.
    for (const QPoint p : {QPoint(0, 0), QPoint(64, 64), QPoint(127, 127), QPoint(20, 64)})
        QVERIFY(bkftest::colourNear(drawn, p.x(), p.y(), source.pixelColor(p), 1));
}

// Supplies main and runs the private slots in the order they are declared, which the load-once
// tests above depend on.
QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
