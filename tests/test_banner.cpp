// The main window's banner (centred, opens the maker's site when clicked) and its copyright strip.

#include "support/ModalDriver.h"
#include "support/TestSupport.h"

#include "launcher/Window1.h"

#include <QDir>
#include <QTest>

using namespace platform;

namespace {

// The bounding box of the dark pixels of an image: the text drawn in black.
QRect inkBounds(const QImage &image)
{
    // A default QRect is null, and uniting a null rectangle with a pixel gives just that pixel, so
    // the box grows from the first dark pixel found. An image with no dark pixel returns an empty
    // box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The brightest channel must be under 90, so all three are dark. Every colour of the
            // test strip has a channel at 255 and never counts as ink, which lets the same test
            // work on the strip and on white.
            if (std::max({c.red(), c.green(), c.blue()}) < 90)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

const QColor kTopLeft(120, 160, 255), kTopRight(255, 255, 120), kBottomLeft(140, 255, 140), kBottomRight(255, 140, 255);
const QColor kBanner(220, 0, 0);

} // namespace

class TestBanner final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bannerCentred_data();
    void bannerCentred();
    void stripStretchedWithLineCentred_data();
    void stripStretchedWithLineCentred();
    void clickOpensSite_data();
    void clickOpensSite();

private:
    void widen(int width);
    bkftest::TempDir m_resources;
    // Made anew for each test, while m_resources is filled once and serves the whole run.
    std::unique_ptr<bkftest::TempDir> m_apps;
    Ref<Window1> m_window;
};

void TestBanner::initTestCase()
{
    // The bundle's resources with plain pictures: a red banner whose right half is masked out, and
    // a strip of 100 x 14 in four coloured quarters.
    const QDir source(QString::fromStdString(bkftest::bundleResources()));
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), QString::fromStdString(m_resources.file(name.toStdString())));
    // QFile::copy carries the source's permissions over, so the copied picture is removed first
    // and the save creates a new file instead of writing into a possibly read-only one.
    auto save = [&](const char *name, const QImage &image) {
        const QString path = QString::fromStdString(m_resources.file(name));
        QFile::remove(path);
        QVERIFY(image.save(path, "JPG", 100));
    };
    QImage banner(530, 50, QImage::Format_RGB32);
    banner.fill(kBanner);
    save("bkfbanner.jpg", banner);
    QImage mask(530, 50, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // Black in the mask lets the picture show and white hides it: columns 0 to 264 stay red, 265
    // to 529 vanish.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 265; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    save("bkfbannermask.jpg", mask);
    QImage strip(100, 14, QImage::Format_RGB32);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 100; ++x)
            strip.setPixelColor(x, y, y < 7 ? (x < 50 ? kTopLeft : kTopRight) : (x < 50 ? kBottomLeft : kBottomRight));
    save("bottomedge.jpg", strip);
}

void TestBanner::init()
{
    m_apps = std::make_unique<bkftest::TempDir>();
    m_apps->makeBundle("One.app");
    m_apps->makeBundle("Two.app");
    // The timer scale and language are set before the launcher starts, so its start-up already
    // runs with them.
    seams::setTimerScale(0.01);
    seams::setLanguage("en");
    bkftest::startLauncher(m_apps->path(), m_resources.path());
    m_window = bkftest::activeMainWindow();
    QVERIFY(m_window);
}

void TestBanner::cleanup()
{
    // The window reference is dropped before the launcher stops, and the folder it was started on
    // goes last.
    m_window = nullptr;
    bkftest::stopLauncher();
    m_apps.reset();
}

void TestBanner::widen(int width)
{
    m_window->Width(width);
    // The canvases may follow the window's new width only after events have run, so both are
    // polled before a caller renders them.
    QTRY_COMPARE(m_window->Canvas2->Width(), width);
    QTRY_COMPARE(m_window->Canvas1->Width(), width);
}

void TestBanner::bannerCentred_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::newRow("530") << 530 << 0;
    // The banner is 530 wide, so (730 - 530) / 2 = 100 pixels are left on each side.
    QTest::newRow("730") << 730 << 100;
}

void TestBanner::bannerCentred()
{
    QFETCH(int, width);
    QFETCH(int, left);
    widen(width);
    const QImage banner = bkftest::toImage(m_window->Canvas2->Render());
    QCOMPARE(banner.size(), QSize(width, 50));
    const QColor background = banner.pixelColor(left + 500, 25); // masked out: the canvas shows through
    // If the mask were ignored, the sampled background would itself be red and the comparisons
    // with it below would pass wrongly.
    QVERIFY(!bkftest::colourNear(banner, left + 500, 25, kBanner, 40));
    for (int y : {1, 25, 48}) {
        QVERIFY(bkftest::colourNear(banner, left + 1, y, kBanner, 6));
        // Columns 262 and 268 lie three pixels either side of the mask's edge at 265, clear of the
        // JPEG blur.
        QVERIFY(bkftest::colourNear(banner, left + 262, y, kBanner, 6));
        QVERIFY(bkftest::colourNear(banner, left + 268, y, background, 6));
        // With left at 0 these columns would fall outside the image. At 730 they are 98 and 632,
        // just beyond the picture's 100 to 629.
        if (left > 0) {
            QVERIFY(bkftest::colourNear(banner, left - 2, y, background, 6));
            QVERIFY(bkftest::colourNear(banner, left + 532, y, background, 6));
        }
    }
}

void TestBanner::stripStretchedWithLineCentred_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("530") << 530;
    QTest::newRow("730") << 730;
}

void TestBanner::stripStretchedWithLineCentred()
{
    QFETCH(int, width);
    widen(width);
    const QImage strip = bkftest::toImage(m_window->Canvas1->Render());
    QCOMPARE(strip.size(), QSize(width, 28));
    // The picture fills the strip, stretched both ways: each quarter covers a quarter (away from
    // the edges between them, which scaling and the JPEG blur).
    QVERIFY(bkftest::colourNear(strip, 3, 1, kTopLeft, 8));
    QVERIFY(bkftest::colourNear(strip, 3, 6, kTopLeft, 8));
    QVERIFY(bkftest::colourNear(strip, width / 2 - 40, 1, kTopLeft, 8));
    QVERIFY(bkftest::colourNear(strip, width / 2 + 40, 1, kTopRight, 8));
    QVERIFY(bkftest::colourNear(strip, width - 3, 6, kTopRight, 8));
    QVERIFY(bkftest::colourNear(strip, 3, 21, kBottomLeft, 8));
    QVERIFY(bkftest::colourNear(strip, width / 2 - 40, 26, kBottomLeft, 8));
    QVERIFY(bkftest::colourNear(strip, width / 2 + 40, 26, kBottomRight, 8));
    QVERIFY(bkftest::colourNear(strip, width - 3, 21, kBottomRight, 8));

    // The copyright line, drawn the same way at x = 0 on white, gives the ink's own offsets.
    PictureRef reference = NewPicture(width, 28);
    GraphicsRef g = reference->Graphics();
    g->TextFont("SmallSystem");
    g->TextSize(0);
    const String line = "\xC2\xA9 2007-2026 Brackenfold. All rights reserved.";
    g->DrawString(line, 0, 18);
    const QRect own = inkBounds(bkftest::toImage(reference));
    const QRect drawn = inkBounds(strip);
    QVERIFY(!own.isEmpty());
    const int lineWidth = ToInt32(g->StringWidth(line));
    // Dividing by 2.0 keeps the half pixel of an odd line width until the conversion: 530 and 301
    // give 265 - 150.5 = 114.5.
    const int x = ToInt32(width / 2.0 - lineWidth / 2.0);
    // Ink need not begin exactly at the drawing position, so the reference's own offset is added
    // to x.
    QCOMPARE(drawn.left(), own.left() + x);
    QCOMPARE(drawn.width(), own.width());
    QCOMPARE(drawn.top(), own.top()); // baseline 18
    QCOMPARE(drawn.bottom(), own.bottom());
}

void TestBanner::clickOpensSite_data()
{
    QTest::addColumn<bool>("releasedOnBanner");
    QTest::newRow("released on the banner") << true;
    QTest::newRow("released elsewhere") << false;
}

void TestBanner::clickOpensSite()
{
    QFETCH(bool, releasedOnBanner);
    std::vector<std::string> opened;
    seams::setUrlOpener([&](const std::string &url) { opened.push_back(url); });
    QWidget *banner = m_window->Canvas2->impl().widget;
    QWindow *window = banner->window()->windowHandle();
    // The events are sent to the native window rather than the widget, so both points are mapped
    // to window coordinates.
    const QPoint press = banner->mapTo(banner->window(), QPoint(30, 20));
    const QPoint release = releasedOnBanner
                               ? banner->mapTo(banner->window(), QPoint(400, 40))
                               : m_window->ListBox1->impl().widget->mapTo(banner->window(), QPoint(50, 50));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
    QVERIFY(opened.empty()); // not on the press
    // Qt keeps sending the mouse to the widget that took the press until the button is released,
    // so the banner gets this release even over ListBox1.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, release);
    // Comparing the whole list also proves that the site opened exactly once, in both rows.
    QCOMPARE(opened, std::vector<std::string>{"https://www.brackenfold.example/"});
}

QTEST_MAIN(TestBanner)
#include "test_banner.moc"
