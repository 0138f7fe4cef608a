// The reflected icon, and the picture operations it is built from: masked drawing, stretching,
// bilinear scaling, the vertical flip and text drawing.

#include "support/TestSupport.h"

#include "launcher/GraphicsModule.h"
#include "shared/Pictures.h"

#include <QTest>

using namespace platform;
using GraphicsModule::Graphics_DrawReflectedIcon;

namespace {

const QColor kBackground(255, 255, 0);
const Color kGreen{0, 200, 0}, kRed{200, 0, 0}, kBlue{0, 0, 200};

PictureRef filled(int w, int h, Color c)
{
    PictureRef p = NewPicture(w, h, 32);
    p->Graphics()->ForeColor(c);
    p->Graphics()->FillRect(0, 0, w, h);
    return p;
}

// 128 x 128: green above row 64; below it red on the left half, blue on the right half.
PictureRef iconImage()
{
    PictureRef p = filled(128, 128, kGreen);
    GraphicsRef g = p->Graphics();
    g->ForeColor(kRed);
    g->FillRect(0, 64, 64, 64);
    g->ForeColor(kBlue);
    g->FillRect(64, 64, 64, 64);
    return p;
}

// Black (opaque) except a white (transparent) band over the first 32 columns.
PictureRef iconMask(int size = 128)
{
    PictureRef m = filled(size, size, Color{0, 0, 0});
    m->Graphics()->ForeColor(Color{255, 255, 255});
    m->Graphics()->FillRect(0, 0, 32, size);
    return m;
}

PictureRef canvas()
{
    return filled(100, 110, Color{255, 255, 0});
}

// The colour of `over` drawn with opacity (255 - grey) / 255 on the background.
QColor blended(Color over, int grey)
{
    const double o = (255 - grey) / 255.0;
    auto mix = [o](int a, int b) { return static_cast<int>(a * o + b * (1 - o) + 0.5); };
    return QColor(mix(over.red, kBackground.red()), mix(over.green, kBackground.green()),
                  mix(over.blue, kBackground.blue()));
}

} // namespace

class TestReflection final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void maskedDrawing_data();
    void maskedDrawing();
    void sourceAndDestinationRectangles();
    void bilinearScaling_data();
    void bilinearScaling();
    void flipLeavesTheArgumentAlone();
    void textLinesAndWrapping();
    void iconAndReflectionPlacement();
    void maskSmallerThanImage();
    void sizeFollowsTheNominalSize();
    void missingPictureDrawsNothing();
};

void TestReflection::initTestCase()
{
    seams::setBundleResourcesFolder(bkftest::bundleResources());
    QVERIFY(shadedmask());
}

void TestReflection::maskedDrawing_data()
{
    QTest::addColumn<int>("grey");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("black is opaque") << 0 << QColor(200, 0, 0);
    QTest::newRow("white is transparent") << 255 << kBackground;
    QTest::newRow("grey in proportion") << 128 << QColor(228, 128, 0);
    QTest::newRow("light grey") << 191 << QColor(241, 191, 0);
}

void TestReflection::maskedDrawing()
{
    QFETCH(int, grey);
    QFETCH(QColor, expected);
    PictureRef pic = filled(4, 4, kRed);
    pic->Mask(true)->Graphics()->ForeColor(RGB(grey, grey, grey));
    pic->Mask(true)->Graphics()->FillRect(0, 0, 4, 4);
    PictureRef target = canvas();
    target->Graphics()->DrawPicture(pic, 10, 10);
    const QImage img = bkftest::toImage(target);
    QVERIFY(bkftest::colourNear(img, 10, 10, expected, 0));
    QVERIFY(bkftest::colourNear(img, 13, 13, expected, 0));
    QVERIFY(bkftest::colourNear(img, 14, 14, kBackground, 0));
    // A stretched draw blends through the mask too.
    PictureRef stretched = canvas();
    stretched->Graphics()->DrawPicture(pic, 0, 0, 40, 8, 0, 0, 4, 4);
    QVERIFY(bkftest::colourNear(bkftest::toImage(stretched), 20, 4, expected, 2));
    // A new mask is white: a picture with a mask nobody drew into is invisible.
    PictureRef unmasked = filled(4, 4, kRed);
    unmasked->Mask(true);
    PictureRef blank = canvas();
    blank->Graphics()->DrawPicture(unmasked, 0, 0);
    QVERIFY(bkftest::colourNear(bkftest::toImage(blank), 1, 1, kBackground, 0));
}

void TestReflection::sourceAndDestinationRectangles()
{
    PictureRef pic = iconImage(); // green top, red bottom-left, blue bottom-right
    PictureRef target = filled(300, 300, Color{255, 255, 0});
    GraphicsRef g = target->Graphics();
    // -10000 stands for the picture's own sizes.
    g->DrawPicture(pic, 0, 0, -10000, -10000, 0, 0, -10000, -10000);
    // The bottom-right quarter stretched to 32 x 16.
    g->DrawPicture(pic, 150, 150, 32, 16, 64, 64, 64, 64);
    const QImage img = bkftest::toImage(target);
    QVERIFY(bkftest::colourNear(img, 127, 127, QColor(0, 0, 200)));
    QVERIFY(bkftest::colourNear(img, 128, 128, kBackground));
    QVERIFY(bkftest::colourNear(img, 150, 150, QColor(0, 0, 200)));
    QVERIFY(bkftest::colourNear(img, 181, 165, QColor(0, 0, 200)));
    QVERIFY(bkftest::colourNear(img, 182, 150, kBackground));
    QVERIFY(bkftest::colourNear(img, 150, 166, kBackground));
}

void TestReflection::bilinearScaling_data()
{
    QTest::addColumn<QList<int>>("source");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("expected");
    // Pixel centres aligned, edges clamped: plain bilinear interpolation, rounded.
    QTest::newRow("2 to 4") << QList<int>{0, 255} << 4 << QList<int>{0, 64, 191, 255};
    QTest::newRow("4 to 2 averages pairs") << QList<int>{0, 100, 200, 250} << 2 << QList<int>{50, 225};
    QTest::newRow("3 to 2") << QList<int>{0, 100, 200} << 2 << QList<int>{25, 175};
    QTest::newRow("same size") << QList<int>{7, 99, 3} << 3 << QList<int>{7, 99, 3};
}

void TestReflection::bilinearScaling()
{
    QFETCH(QList<int>, source);
    QFETCH(int, width);
    QFETCH(QList<int>, expected);
    // The row, and the same values down a column.
    PictureRef row = NewPicture(int(source.size()), 1, 32);
    PictureRef column = NewPicture(1, int(source.size()), 32);
    for (int i = 0; i < source.size(); ++i) {
        row->SetPixel(i, 0, RGB(source[i], 255 - source[i], 0));
        column->SetPixel(0, i, RGB(source[i], 255 - source[i], 0));
    }
    PictureRef wide = row->ScaledBilinear(width, 3);
    PictureRef tall = column->ScaledBilinear(2, width);
    QCOMPARE(wide->Width(), width);
    QCOMPARE(tall->Height(), width);
    for (int i = 0; i < width; ++i) {
        QCOMPARE(int(wide->Pixel(i, 1).red), expected[i]);
        QCOMPARE(int(wide->Pixel(i, 1).green), 255 - expected[i]);
        QCOMPARE(int(tall->Pixel(1, i).red), expected[i]);
    }
}

void TestReflection::flipLeavesTheArgumentAlone()
{
    PictureRef pic = iconImage();
    PictureRef flipped = pic->FlippedVertically();
    QCOMPARE(flipped->Pixel(0, 0), kRed);
    QCOMPARE(flipped->Pixel(127, 0), kBlue);
    QCOMPARE(flipped->Pixel(0, 127), kGreen);
    QCOMPARE(pic->Pixel(0, 0), kGreen);
}

void TestReflection::textLinesAndWrapping()
{
    auto inkRows = [](const PictureRef &p, int x0, int x1) {
        QList<int> rows;
        for (int y = 0; y < p->Height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (p->Pixel(x, y).red < 128) {
                    rows << y;
                    break;
                }
        return rows;
    };
    PictureRef lines = NewPicture(200, 100, 32);
    GraphicsRef g = lines->Graphics();
    g->TextFont("SmallSystem");
    g->TextSize(0);
    const int spacing = int(g->TextHeight());
    QVERIFY(spacing > 5);
    g->DrawString(String("HHH") + Chr(13) + "HHH", 10, 20, 0, false);
    const QList<int> rows = inkRows(lines, 0, 200);
    QVERIFY(!rows.isEmpty());
    // Capitals sit on their baselines: the first line ends at 20, the second one line lower.
    QVERIFY2(rows.contains(19) && !rows.contains(21) && rows.contains(19 + spacing) && !rows.contains(21 + spacing),
             qPrintable(QString::number(spacing)));

    PictureRef wrapped = NewPicture(300, 100, 32);
    GraphicsRef w = wrapped->Graphics();
    w->DrawString("HHH HHH HHH HHH HHH HHH", 10, 20, 60, false);
    for (int y = 0; y < 100; ++y)
        for (int x = 75; x < 300; ++x)
            QVERIFY2(wrapped->Pixel(x, y).red > 128, "ink beyond the wrap width");
    QVERIFY(inkRows(wrapped, 0, 300).contains(19 + 2 * spacing));
}

void TestReflection::iconAndReflectionPlacement()
{
    PictureRef target = canvas();
    Graphics_DrawReflectedIcon(target->Graphics(), iconImage(), iconMask(), 5, 5, 128, 128);
    const QImage img = bkftest::toImage(target);
    const QColor green(0, 200, 0), red(200, 0, 0), blue(0, 0, 200);
    // The icon: 64 x 64 at (5, 5); the mask's white band (16 icon columns) shows the background.
    QVERIFY(bkftest::colourNear(img, 5 + 20, 5, green));
    QVERIFY(bkftest::colourNear(img, 5 + 20, 5 + 31, green)); // exact halving: no blur over the edge
    QVERIFY(bkftest::colourNear(img, 5 + 20, 5 + 32, red));
    QVERIFY(bkftest::colourNear(img, 5 + 63, 5 + 63, blue));
    QVERIFY(bkftest::colourNear(img, 5 + 64, 5 + 40, kBackground, 0));
    QVERIFY(bkftest::colourNear(img, 4, 5 + 40, kBackground, 0));
    QVERIFY(bkftest::colourNear(img, 5 + 40, 4, kBackground, 0));
    for (int x = 5; x < 5 + 16; ++x) {
        QVERIFY(bkftest::colourNear(img, x, 5 + 10, kBackground, 0));
        QVERIFY(bkftest::colourNear(img, x, 69, kBackground, 0));
        QVERIFY(bkftest::colourNear(img, x, 69 + 31, kBackground, 0));
    }
    // The reflection, 64 x 32 at (5, 69): its top row mirrors the icon's bottom row, seen
    // through the top of shadedmask; its bottom row is the icon's top, through the bottom.
    const PictureRef shade = shadedmask();
    const int top = shade->Pixel(64, 0).red;
    const int bottom = shade->Pixel(64, shade->Height() - 1).red;
    QVERIFY2(bkftest::colourNear(img, 5 + 20, 69, blended(kRed, top), 8),
             qPrintable(bkftest::saveForInspection(img, "reflection")));
    QVERIFY(bkftest::colourNear(img, 5 + 60, 69, blended(kBlue, top), 8));
    QVERIFY(bkftest::colourNear(img, 5 + 40, 69 + 31, blended(kGreen, bottom), 8));
    QVERIFY(bkftest::colourNear(img, 5 + 40, 69 + 32, kBackground, 0));
    QVERIFY(bkftest::colourNear(img, 5 + 64, 69 + 5, kBackground, 0));
}

void TestReflection::maskSmallerThanImage()
{
    PictureRef target = canvas();
    // A 64 x 64 black mask covers the image's top-left quarter only; the rest is transparent.
    Graphics_DrawReflectedIcon(target->Graphics(), iconImage(), filled(64, 64, Color{0, 0, 0}), 5, 5, 128, 128);
    const QImage img = bkftest::toImage(target);
    QVERIFY(bkftest::colourNear(img, 5 + 10, 5 + 10, QColor(0, 200, 0)));
    QVERIFY(bkftest::colourNear(img, 5 + 40, 5 + 10, kBackground, 0));
    QVERIFY(bkftest::colourNear(img, 5 + 10, 5 + 50, kBackground, 0));
    // Upside down, the opaque quarter is the reflection's lower left.
    QVERIFY(bkftest::colourNear(img, 5 + 10, 69 + 2, kBackground, 0));
    QVERIFY(!bkftest::colourNear(img, 5 + 10, 69 + 28, kBackground, 8));
    QVERIFY(bkftest::colourNear(img, 5 + 40, 69 + 28, kBackground, 0));
}

void TestReflection::sizeFollowsTheNominalSize()
{
    // A 40 x 40 image drawn with nominal size 32 x 32: a 16 x 16 icon and a 16 x 8 reflection.
    PictureRef target = canvas();
    Graphics_DrawReflectedIcon(target->Graphics(), filled(40, 40, kBlue), filled(40, 40, Color{0, 0, 0}), 10, 10, 32,
                               32);
    const QImage img = bkftest::toImage(target);
    QVERIFY(bkftest::colourNear(img, 25, 25, QColor(0, 0, 200)));
    QVERIFY(bkftest::colourNear(img, 26, 20, kBackground, 0));
    QVERIFY(!bkftest::colourNear(img, 25, 33, kBackground, 8));
    QVERIFY(bkftest::colourNear(img, 20, 34, kBackground, 0));
}

void TestReflection::missingPictureDrawsNothing()
{
    for (int which = 0; which < 3; ++which) {
        PictureRef target = canvas();
        Graphics_DrawReflectedIcon(which == 0 ? nullptr : target->Graphics(), which == 1 ? nullptr : iconImage(),
                                   which == 2 ? nullptr : iconMask(), 5, 5, 128, 128);
        const QImage img = bkftest::toImage(target);
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                QVERIFY(bkftest::colourNear(img, x, y, kBackground, 0));
    }
}

QTEST_MAIN(TestReflection)
#include "test_reflection.moc"
