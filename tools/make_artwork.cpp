// make_artwork — draws the launcher's built-in pictures.
//
// Every picture in resources/pictures/ is produced by this program; nothing
// in that folder is hand-edited. To regenerate after changing the drawings:
//
//     cmake --build build --target make_artwork
//     QT_QPA_PLATFORM=offscreen build/tools/make_artwork resources/pictures
//
// (the top-level build also offers `cmake --build build --target artwork`,
// which does the same). Output is deterministic: same Qt + same fonts give
// byte-identical JPEGs (quality 95).
//
// Conventions used by the launcher:
//  * a "...mask" picture has exactly the size of its picture; black = opaque,
//    white = transparent, grey = partly transparent;
//  * JPEG has no alpha, so pixels of a masked picture that fall outside its
//    shape are painted white.

#include <cstdlib>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Palette
const QColor kTealDark(0x0b, 0x5e, 0x63);
// The drawings share these colours, so a change here reaches several pictures at once.
const QColor kTeal(0x0f, 0x8a, 0x8a);
const QColor kTealLight(0x3f, 0xc1, 0xb5);
const QColor kBlueDeep(0x13, 0x3b, 0x7a);
const QColor kBlue(0x1f, 0x5f, 0xae);
const QColor kMist(0xe6, 0xf4, 0xf3);
const QColor kFlame(0xf5, 0x9e, 0x0b);
const QColor kFlameHot(0xfd, 0xe0, 0x47);
const QColor kInk(0x1e, 0x29, 0x3b);

// A new QImage holds undefined pixels, so the fill is needed. White suits both uses: it means
// transparent in a mask, and it is what a masked picture must show outside its shape.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Starts without a pen, so drawEllipse and the like fill with no outline until a drawing sets one.
// The settings hold until changed, which is why some drawings below switch antialiasing off for
// straight lines.
struct Painter : QPainter {
    explicit Painter(QImage *img) : QPainter(img)
    {
        setRenderHint(QPainter::Antialiasing);
        setRenderHint(QPainter::TextAntialiasing);
        setRenderHint(QPainter::SmoothPixmapTransform);
        setPen(Qt::NoPen);
    }
};

// Antialiasing leaves grey pixels along the edge of the shape, which count as partly transparent,
// so the cut-out edge stays smooth. Passing the same path that the picture was filled with keeps
// the two aligned.
QImage maskOf(int w, int h, const QPainterPath &shape)
{
    QImage img = blank(w, h);
    Painter p(&img);
    p.fillPath(shape, Qt::black);
    return img;
}

QPainterPath roundedRect(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Outline of a polygon whose corners are rounded by `radius`.
QPainterPath roundedPolygon(const QPolygonF &poly, qreal radius)
{
    QPainterPath core;
    core.addPolygon(poly);
    core.closeSubpath();
    QPainterPathStroker stroker;
    // A stroke lies half on each side of its line, so twice the radius reaches exactly one radius
    // outwards. The result is therefore larger than the polygon by the radius on each side: a top
    // edge at y 30 with radius 6 ends up at 24. Callers must leave that margin in the image.
    stroker.setWidth(2 * radius);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    // The union fills the middle that the stroke leaves open, and simplified() removes the inner
    // edges, which would otherwise show when the path is stroked.
    return core.united(stroker.createStroke(core)).simplified();
}

// Outside y0 to y1 the end colours simply continue. The values are in the painter's current
// coordinates, so under a rotation the gradient turns with the drawing.
QLinearGradient vertical(qreal y0, qreal y1, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Soft glossy highlight over the upper part of a shape.
void gloss(QPainter &p, const QPainterPath &shape, qreal yTop, qreal yBottom, int alpha)
{
    QLinearGradient g(0, yTop, 0, yBottom);
    // The white goes from the given alpha (0 to 255) at the top to nothing at yBottom, so the
    // highlight ends without an edge.
    g.setColorAt(0, QColor(255, 255, 255, alpha));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.save();
    p.setClipPath(shape);
    // The band starts at x 0 and is far wider than the pictures here; the clip trims it to the
    // shape. It must be drawn in picture coordinates, because with the origin moved to the middle
    // the left half would stay bare.
    p.fillRect(QRectF(0, yTop, 4096, yBottom - yTop), g);
    p.restore();
}

// ---------------------------------------------------------------- dialog icon

QPainterPath alertShape()
{
    // Used for both the icon and its mask. With the radius of 9 the triangle covers x 5 to 123 and
    // y 7 to 115, which fits the 128 pixel square and explains the end of the gradient at 115.
    const QPolygonF tri{QPointF(64, 16), QPointF(114, 106), QPointF(14, 106)};
    return roundedPolygon(tri, 9);
}

QImage iconAction()
{
    QImage img = blank(128, 128);
    Painter p(&img);
    const QPainterPath shape = alertShape();
    p.fillPath(shape, vertical(8, 115, kTealLight, kTealDark));
    gloss(p, shape, 8, 70, 70);

    // exclamation mark
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(58, 44);
    bar.lineTo(70, 44);
    // The bar narrows from 12 to 7 pixels; the rounding by 2.5 makes that 17 to 12 and moves its
    // end to 84.5, which leaves 4 pixels to the dot below.
    bar.lineTo(67.5, 82);
    bar.lineTo(60.5, 82);
    bar.closeSubpath();
    p.fillPath(roundedPolygon(bar.toFillPolygon(), 2.5), Qt::white);
    // Uses the white brush set above; fillPath takes its colour as an argument and ignores that
    // brush.
    p.drawEllipse(QPointF(64, 95), 6.5, 6.5);
    return img;
}

QImage iconActionMask()
{
    return maskOf(128, 128, alertShape());
}

// ------------------------------------------------------------ application tile

QPainterPath tileShape()
{
    // Shared by the button icon, its mask and the sample icons, so changing it moves all three
    // together.
    return roundedRect(QRectF(8, 8, 112, 112), 26);
}

QImage buttonIcon()
{
    QImage img = blank(128, 128);
    Painter p(&img);
    const QPainterPath tile = tileShape();

    QLinearGradient bg(8, 8, 120, 120);
    bg.setColorAt(0, kTealLight);
    bg.setColorAt(0.55, kTeal);
    bg.setColorAt(1, kBlueDeep);
    p.fillPath(tile, bg);

    // Saves the state before the clip and the rotation, so that one restore after the rocket
    // removes both.
    p.save();
    p.setClipPath(tile);

    // launch pad: a soft ground arc
    p.setBrush(QColor(255, 255, 255, 40));
    // Centred below the tile: the ellipse begins at y 104 and the tile ends at 120, so only its
    // top 16 pixels show, as a curved ground.
    p.drawEllipse(QPointF(64, 140), 70, 36);
    p.setBrush(QColor(255, 255, 255, 28));
    // a few stars
    for (const QPointF &s : {QPointF(30, 32), QPointF(96, 28), QPointF(100, 62), QPointF(26, 70)})
        p.drawEllipse(s, 2.2, 2.2);

    // the rocket, leaning to the upper right
    p.translate(64, 66);
    // A positive angle turns clockwise. From here on the origin is the middle of the rocket and
    // negative y points to its nose, so the parts can be drawn upright and symmetrical around x 0.
    p.rotate(40);

    // flame
    QPainterPath flame;
    // The flame starts at y 26 and the body, painted later, reaches 28, so the overlap hides the
    // joint.
    flame.moveTo(-9, 26);
    flame.cubicTo(-9, 40, -3, 48, 0, 56);
    flame.cubicTo(3, 48, 9, 40, 9, 26);
    flame.closeSubpath();
    p.fillPath(flame, vertical(26, 56, kFlameHot, kFlame));

    // fins
    QPainterPath fins;
    fins.moveTo(-12, 6);
    fins.cubicTo(-24, 12, -26, 24, -24, 32);
    fins.lineTo(-11, 24);
    fins.closeSubpath();
    // The second fin mirrors the first by changing the sign of x. Both are painted before the
    // body, which covers their inner edges.
    fins.moveTo(12, 6);
    fins.cubicTo(24, 12, 26, 24, 24, 32);
    fins.lineTo(11, 24);
    fins.closeSubpath();
    p.fillPath(fins, QColor(0xff, 0x8a, 0x4c));

    // body
    QPainterPath body;
    body.moveTo(0, -42);
    body.cubicTo(16, -28, 16, 0, 12, 28);
    body.lineTo(-12, 28);
    body.cubicTo(-16, 0, -16, -28, 0, -42);
    body.closeSubpath();
    QLinearGradient bodyG(-14, 0, 14, 0);
    bodyG.setColorAt(0, QColor(0xff, 0xff, 0xff));
    bodyG.setColorAt(1, QColor(0xd5, 0xe3, 0xea));
    p.fillPath(body, bodyG);

    // nose cone
    QPainterPath nose;
    // Begins at the same tip as the body and is painted over it, so the two outlines must be
    // changed together.
    nose.moveTo(0, -42);
    nose.cubicTo(7, -36, 10, -30, 11.5, -24);
    nose.lineTo(-11.5, -24);
    nose.cubicTo(-10, -30, -7, -36, 0, -42);
    nose.closeSubpath();
    p.fillPath(nose, QColor(0xff, 0x8a, 0x4c));

    // window
    p.setBrush(kBlueDeep);
    p.drawEllipse(QPointF(0, -6), 7.5, 7.5);
    p.setBrush(kTealLight);
    p.drawEllipse(QPointF(0, -6), 5, 5);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(-1.8, -7.8), 1.6, 1.6);

    // nozzle
    p.fillRect(QRectF(-8, 28, 16, 3), QColor(0x47, 0x55, 0x69));
    // Back to picture coordinates without the clip; the gloss below depends on it.
    p.restore();

    gloss(p, tile, 8, 64, 45);
    return img;
}

QImage buttonIconMask()
{
    return maskOf(128, 128, tileShape());
}

// ------------------------------------------------------------ start-up badges

QPainterPath badgeShape()
{
    // Leaves equal margins on opposite sides of a 95x128 picture: 6.5 left and right, 8.5 above
    // and below. The badges have no mask picture, so their corners stay white.
    return roundedRect(QRectF(6.5, 8.5, 82, 111), 16);
}

// Must come first in a badge, since it covers the whole shape. It leaves the painter's pen and
// brush as they were, because the paths are given their own.
void badgeBase(QPainter &p, const QColor &top, const QColor &bottom)
{
    const QPainterPath shape = badgeShape();
    p.fillPath(shape, vertical(8, 120, top, bottom));
    gloss(p, shape, 8, 60, 60);
    p.strokePath(shape, QPen(bottom.darker(125), 1.5));
}

QImage iconMac()
{
    QImage img = blank(95, 128);
    Painter p(&img);
    badgeBase(p, kBlue.lighter(135), kBlueDeep);

    // monitor
    const QRectF screen(19, 38, 57, 40);
    p.fillPath(roundedRect(screen, 5), Qt::white);
    // Set in by 4 pixels on each side, so the white below remains as the monitor's frame.
    p.fillPath(roundedRect(screen.adjusted(4, 4, -4, -4), 2.5),
               vertical(screen.top(), screen.bottom(), kTealLight, kTeal));
    // little window on the screen
    p.fillPath(roundedRect(QRectF(29, 47, 24, 15), 2), QColor(255, 255, 255, 200));
    p.fillRect(QRectF(29, 47, 24, 3.5), kMist);
    // stand
    QPainterPath stand;
    stand.moveTo(42, 78);
    stand.lineTo(53, 78);
    stand.lineTo(56, 89);
    stand.lineTo(39, 89);
    stand.closeSubpath();
    p.fillPath(stand, QColor(0xe2, 0xe8, 0xf0));
    // Starts one pixel above the end of the stand, so no gap shows between them.
    p.fillPath(roundedRect(QRectF(32, 88, 31, 5), 2.5), Qt::white);
    return img;
}

QImage iconUniversal()
{
    QImage img = blank(95, 128);
    Painter p(&img);
    badgeBase(p, kTealLight, kTealDark);

    // two interlocking rings
    const QPointF a(37, 64), b(58, 64);
    // The centres are 21 apart, less than twice the radius, so the rings cross at two points,
    // above and below the line between the centres.
    const qreal r = 17;
    QPen ring(Qt::white, 7, Qt::SolidLine, Qt::RoundCap);
    QPen ring2(kFlameHot, 7, Qt::SolidLine, Qt::RoundCap);
    // Without a brush only the ring itself is drawn, and what lies inside it stays visible.
    p.setBrush(Qt::NoBrush);
    p.setPen(ring);
    p.drawEllipse(a, r, r);
    p.setPen(ring2);
    p.drawEllipse(b, r, r);
    // redraw the white ring's upper crossing on top to interlock
    p.setPen(ring);
    const QRectF ra(a.x() - r, a.y() - r, 2 * r, 2 * r);
    // Angles are in sixteenths of a degree, counter-clockwise from the right. This covers 30 to 75
    // degrees of the white ring; the upper crossing lies near 52, since the cosine is 10.5 / 17.
    // If the radius or the centres change, these angles must follow.
    p.drawArc(ra, 30 * 16, 45 * 16);
    return img;
}

// ------------------------------------------------------------------ usage gauge
//
// A capsule 20 px high: left cap (rounded at the left), right cap (rounded at
// the right) and a 10 px centre column that is stretched/tiled between them.
// All three share one top-to-bottom gradient so the seams are invisible.

constexpr int kGaugeH = 20;
// The caps and the centre are separate pictures that meet edge to edge, so their masks are built
// from these same sizes.
constexpr int kCapW = 30;
constexpr int kCenterW = 10;

// The colour sets below are filled in by position, so the order of the fields matters. The border
// is used for lines only; the other four run from top to bottom.
struct GaugeColors {
    QColor border, top, mid, low, bottom;
};

const GaugeColors kGreen{QColor(0x23, 0x7a, 0x4b), QColor(0xa6, 0xe8, 0xc0), QColor(0x4c, 0xc2, 0x80),
                         QColor(0x3c, 0xb3, 0x71), QColor(0x2e, 0x93, 0x5c)};
const GaugeColors kGrey{QColor(0x9a, 0x9a, 0x9a), QColor(0xee, 0xee, 0xee), QColor(0xd6, 0xd6, 0xd6),
                        QColor(0xc8, 0xc8, 0xc8), QColor(0xb4, 0xb4, 0xb4)};

// The two middle stops lie at y 9 and 11 of 20, so the colour changes quickly there and gives a
// glossy break. The gradient runs over the full height and not over a part's own shape, so a given
// row has the same colour in caps and centre.
QLinearGradient gaugeFill(const GaugeColors &c)
{
    QLinearGradient g(0, 0, 0, kGaugeH);
    g.setColorAt(0.0, c.top);
    g.setColorAt(0.45, c.mid);
    g.setColorAt(0.55, c.low);
    g.setColorAt(1.0, c.bottom);
    return g;
}

// Capsule outline for a cap; `left` selects which end is rounded. The shape
// runs past the flat side of the image so that side is cut straight.
QPainterPath capShape(bool left, qreal inset)
{
    // The radius is half of the height left after the inset, which makes the end a half circle.
    // With inset 0 the left shape runs from 0 to 44, and its far rounding starts at 34, outside
    // the 30 pixel image. The right shape runs from -14 to 30, with its unwanted rounding at
    // negative x.
    const qreal r = kGaugeH / 2.0 - inset;
    const QRectF rect = left ? QRectF(inset, inset, kCapW + r + 4, kGaugeH - 2 * inset)
                             : QRectF(-r - 4, inset, kCapW + r + 4 - inset, kGaugeH - 2 * inset);
    return roundedRect(rect, r);
}

QImage gaugeCap(const GaugeColors &c, bool left)
{
    QImage img = blank(kCapW, kGaugeH);
    Painter p(&img);
    p.fillPath(capShape(left, 0), gaugeFill(c));
    // Half a pixel inwards, a line one pixel wide covers whole pixels: rows 0 and 19 along the
    // straight parts, the same rows that the centre's lines use.
    p.strokePath(capShape(left, 0.5), QPen(c.border, 1));
    return img;
}

QImage gaugeCenter(const GaugeColors &c)
{
    QImage img = blank(kCenterW, kGaugeH);
    Painter p(&img);
    p.fillRect(QRectF(0, 0, kCenterW, kGaugeH), gaugeFill(c));
    // With antialiasing, a line at a whole coordinate would spread over two rows. Without it the
    // border fills exactly rows 0 and 19 and meets that of the caps.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(c.border);
    p.drawLine(0, 0, kCenterW - 1, 0);
    p.drawLine(0, kGaugeH - 1, kCenterW - 1, kGaugeH - 1);
    return img;
}

// Uses inset 0, the full outline, so that the border is not cut away.
QImage gaugeMaskCap(bool left)
{
    return maskOf(kCapW, kGaugeH, capShape(left, 0));
}

// Solid black, which means fully opaque: the centre has no rounded corners to cut.
QImage gaugeMaskCenter()
{
    QImage img(kCenterW, kGaugeH, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

// ------------------------------------------------------------ reflection fade

QImage shadedMask()
{
    QImage img = blank(128, 64);
    Painter p(&img);
    // Starts at about 57 percent opaque, since (255 - 110) / 255 is 0.57, and fades to fully
    // transparent at the bottom.
    p.fillRect(img.rect(), vertical(0, 64, QColor(110, 110, 110), Qt::white));
    return img;
}

// ----------------------------------------------------------------------- banner

constexpr int kBannerW = 530;
constexpr int kBannerH = 50;

QPainterPath bannerShape()
{
    // Shared with bannerMask(), so the rounded corners of the two agree.
    return roundedRect(QRectF(0, 0, kBannerW, kBannerH), 10);
}

QImage banner()
{
    QImage img = blank(kBannerW, kBannerH);
    Painter p(&img);
    const QPainterPath shape = bannerShape();

    QLinearGradient bg(0, 0, kBannerW, 0);
    bg.setColorAt(0, kBlueDeep);
    bg.setColorAt(0.6, kTeal);
    bg.setColorAt(1, kTealLight);
    p.fillPath(shape, bg);

    p.save();
    p.setClipPath(shape);
    // faint decorative arcs on the right
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        // Each ring is 26 pixels larger and a little fainter than the last: radii 40, 66, 92 and
        // 118 with alpha 34, 28, 22 and 16. More than six rings would bring the alpha below zero.
        p.setPen(QPen(QColor(255, 255, 255, 34 - 6 * i), 6));
        const qreal r = 40 + 26 * i;
        // The centre lies 10 pixels below the banner, so only the upper parts of the circles show.
        p.drawEllipse(QPointF(500, 60), r, r);
    }
    // Drops the clip and also the ring pen, so what follows is drawn without outlines again.
    p.restore();
    gloss(p, shape, 0, 26, 55);

    // small rocket-tile glyph at the left
    p.save();
    const QPainterPath glyph = roundedRect(QRectF(12, 9, 32, 32), 8);
    p.fillPath(glyph, QColor(255, 255, 255, 235));
    // The middle of the 32 pixel tile that starts at 12, 9. The rocket is drawn around this point
    // and turned by the same angle as on the button icon.
    p.translate(28, 25);
    p.rotate(40);
    QPainterPath rocket;
    rocket.moveTo(0, -12);
    rocket.cubicTo(5, -8, 5, 0, 3.5, 8);
    rocket.lineTo(-3.5, 8);
    rocket.cubicTo(-5, 0, -5, -8, 0, -12);
    rocket.closeSubpath();
    p.fillPath(rocket, kTeal);
    QPainterPath flame;
    flame.moveTo(-2.5, 9);
    flame.lineTo(2.5, 9);
    flame.lineTo(0, 15);
    flame.closeSubpath();
    p.fillPath(flame, kFlame);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, -3), 1.8, 1.8);
    p.restore();

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(22);
    title.setBold(true);
    // Asks for letter shapes that are not fitted to the pixel grid, and the sizes are set in
    // pixels, so they don't depend on the screen's resolution.
    title.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 60));
    // The shadow goes first, one pixel right and down; the white title then covers most of it. The
    // y value is the baseline of the text.
    p.drawText(QPointF(57, 33), QStringLiteral("BKF Launcher"));
    p.setPen(Qt::white);
    p.drawText(QPointF(56, 32), QStringLiteral("BKF Launcher"));
    // Must be measured while the title font is still set, because fontMetrics() describes the
    // current font. The tag line starts 16 pixels after this point, so it moves along if the
    // title's width changes.
    const qreal titleRight = 56 + p.fontMetrics().horizontalAdvance(QStringLiteral("BKF Launcher"));

    QFont tag(QStringLiteral("DejaVu Sans"));
    tag.setPixelSize(12);
    tag.setBold(true);
    tag.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(tag);
    p.setPen(QColor(0xe0, 0xf7, 0xf4));
    p.drawText(QPointF(titleRight + 16, 31), QStringLiteral("Your applications, one click away"));
    return img;
}

QImage bannerMask()
{
    return maskOf(kBannerW, kBannerH, bannerShape());
}

// --------------------------------------------------------------- copyright strip

QImage bottomEdge()
{
    QImage img = blank(530, 28);
    Painter p(&img);
    p.fillRect(img.rect(), vertical(0, 28, QColor(0xf6, 0xf7, 0xf8), QColor(0xe8, 0xea, 0xec)));
    // Keeps each line in a single row: a grey one in row 0 and a white one in row 1, which
    // together look like an engraved edge. The end 529 is included, so the lines cover the full
    // width.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0xc9, 0xcd, 0xd1));
    p.drawLine(0, 0, 529, 0);
    p.setPen(QColor(0xff, 0xff, 0xff));
    p.drawLine(0, 1, 529, 1);
    return img;
}

// ----------------------------------------------------------------------- folder

QPainterPath folderBack()
{
    QPainterPath path;
    path.moveTo(14, 30);
    path.lineTo(48, 30);
    path.lineTo(58, 40);
    path.lineTo(114, 40);
    path.lineTo(114, 104);
    path.lineTo(14, 104);
    path.closeSubpath();
    QPolygonF poly = path.toFillPolygon();
    // The rounding adds 6 on each side, so the back covers x 8 to 120 and y 24 to 110, which is
    // where its gradient starts and ends.
    return roundedPolygon(poly, 6);
}

// Has the same sides and bottom as the back, so after rounding their outer edges coincide; its own
// top is at y 48.
QPainterPath folderFront()
{
    QPolygonF poly{QPointF(14, 54), QPointF(114, 54), QPointF(114, 104), QPointF(14, 104)};
    return roundedPolygon(poly, 6);
}

// The mask needs both parts but not the sheet of paper, which lies inside the back.
QPainterPath folderShape()
{
    return folderBack().united(folderFront()).simplified();
}

QImage iconFolder()
{
    QImage img = blank(128, 128);
    Painter p(&img);
    // Painted from back to front. The paper starts at y 44 and the front covers it from 48, so
    // only a strip 4 pixels high stays visible.
    p.fillPath(folderBack(), vertical(24, 110, QColor(0x2b, 0x9e, 0x98), kTealDark));
    // a sheet of paper peeking out
    p.fillPath(roundedRect(QRectF(22, 44, 84, 30), 3), QColor(0xf8, 0xfa, 0xfc));
    const QPainterPath front = folderFront();
    p.fillPath(front, vertical(48, 110, kTealLight, kTeal));
    gloss(p, front, 48, 80, 60);
    p.fillRect(QRectF(8, 47.5, 112, 1.5), QColor(255, 255, 255, 120));
    return img;
}

QImage iconFolderMask()
{
    return maskOf(128, 128, folderShape());
}

// --------------------------------------------------------------------- document

constexpr qreal kDocL = 26, kDocT = 10, kDocR = 102, kDocB = 118, kFold = 24;

QPainterPath documentShape()
{
    // Five corners: the top right one is replaced by a slope from 78, 10 to 102, 34, where the
    // fold goes. Rounding by 4 makes the page cover x 22 to 106 and y 6 to 122.
    QPolygonF poly{QPointF(kDocL, kDocT), QPointF(kDocR - kFold, kDocT), QPointF(kDocR, kDocT + kFold),
                   QPointF(kDocR, kDocB), QPointF(kDocL, kDocB)};
    return roundedPolygon(poly, 4);
}

QImage iconDocument()
{
    QImage img = blank(128, 128);
    Painter p(&img);
    const QPainterPath page = documentShape();
    p.fillPath(page, vertical(kDocT, kDocB, Qt::white, QColor(0xee, 0xf2, 0xf6)));

    // text lines
    const QColor line(0xb8, 0xc4, 0xd0);
    p.fillPath(roundedRect(QRectF(36, 40, 34, 6), 3), kTeal);
    for (int i = 0; i < 6; ++i) {
        // The third and sixth lines are shorter, so the six lines read as two paragraphs.
        const qreal w = (i % 3 == 2) ? 36 : 56;
        p.fillPath(roundedRect(QRectF(36, 56 + 10 * i, w, 4), 2), line);
    }

    p.strokePath(page, QPen(QColor(0x7a, 0x8a, 0x9c), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // folded corner
    QPolygonF fold{QPointF(kDocR - kFold, kDocT + 1), QPointF(kDocR - kFold, kDocT + kFold),
                   QPointF(kDocR - 1, kDocT + kFold)};
    // Drawn last, over the outline of the page. It grows by only 2 where the page grows by 4, so
    // even with its border it stays inside the page, and the mask need not include it.
    QPainterPath foldPath = roundedPolygon(fold, 2);
    p.fillPath(foldPath, vertical(kDocT, kDocT + kFold, QColor(0xe2, 0xe8, 0xf0), QColor(0xc4, 0xce, 0xda)));
    p.strokePath(foldPath, QPen(QColor(0x7a, 0x8a, 0x9c), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return img;
}

QImage iconDocumentMask()
{
    // include the outline stroke so the border is not cut by the mask
    QPainterPathStroker stroker;
    // Must equal the pen width used in iconDocument(). Half of it lies outside the page, so the
    // border reaches x 21 to 107.
    stroker.setWidth(2);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath page = documentShape();
    return maskOf(128, 128, page.united(stroker.createStroke(page)).simplified());
}

// An application icon for the sample Applications folder: a tile of the colour given by number,
// with the name's first letter, on a transparent ground (the launcher takes its mask from alpha).
QImage sampleIcon(int size, int number, QChar letter)
{
    static const QColor tints[][2] = {{QColor(0x3c, 0xb3, 0x71), QColor(0x1d, 0x6b, 0x45)},
                                      {QColor(0xf2, 0x9e, 0x4c), QColor(0xb8, 0x56, 0x1c)},
                                      {QColor(0x6c, 0x8c, 0xf5), QColor(0x2c, 0x3f, 0x9c)},
                                      {QColor(0xd9, 0x5b, 0x8a), QColor(0x8a, 0x22, 0x50)}};
    // The cast comes before the remainder, so a negative number still gives an index from 0 to 3:
    // 5 picks tint 1, and -1 becomes a very large value that picks tint 3.
    const auto &tint = tints[static_cast<std::size_t>(number) % 4];
    // blank() won't do here, because the icon carries its transparency in its own alpha channel.
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    Painter p(&img);
    // The drawing below is laid out for 128 pixels and scaled to the wanted size; at 64, the
    // tile's margin of 8 becomes 4.
    p.scale(size / 128.0, size / 128.0);
    const QPainterPath tile = tileShape();
    QLinearGradient bg(8, 8, 120, 120);
    bg.setColorAt(0, tint[0]);
    bg.setColorAt(1, tint[1]);
    p.fillPath(tile, bg);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(64);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 235));
    p.drawText(QRectF(8, 8, 112, 112), Qt::AlignCenter, QString(letter));
    gloss(p, tile, 8, 64, 45);
    return img;
}

} // namespace

// Returns 0 on success, 1 when a folder or file can't be written and 2 for wrong arguments, so a
// build that calls it can stop on failure.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is made, so this must come first.
    // It lets the program run without a display and leaves a value set by the user alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // The argument count is tested first, so argv[1] is only read when it exists.
    if (argc == 5 && QByteArray(argv[1]) == "--sample-icon") {
        // make_artwork --sample-icon FILE.icns NUMBER NAME: the icon of a sample application.
        QGuiApplication app(argc, argv);
        const QString name = QString::fromLocal8Bit(argv[4]);
        // The format is named outright, so it does not depend on the file's ending.
        QImageWriter writer(QString::fromLocal8Bit(argv[2]), "icns");
        // atoi gives 0 for text that is not a number, which picks the first tint. An empty name
        // has no first letter, so a question mark takes its place.
        const QImage icon = sampleIcon(128, std::atoi(argv[3]), name.isEmpty() ? QChar('?') : name.at(0));
        if (!writer.write(icon)) {
            std::fprintf(stderr, "make_artwork: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR | --sample-icon FILE.icns NUMBER NAME\n", argv[0]);
        return 2;
    }
    // Needed before the banner draws its text, since fonts require an application object. The
    // sample branch has its own and returns before this one is made.
    QGuiApplication app(argc, argv);

    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders as well, and also succeeds when the folder already exists.
    if (!QDir().mkpath(outDir.absolutePath())) {
        std::fprintf(stderr, "make_artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    // Each name becomes a file name with .jpg added. The gauge parts are wrapped in lambdas
    // because their functions take arguments, while the table calls each entry with none.
    const std::vector<std::pair<const char *, std::function<QImage()>>> pictures{
        {"iconaction", iconAction},
        {"iconactionmask", iconActionMask},
        {"buttonicon", buttonIcon},
        {"buttoniconmask", buttonIconMask},
        {"iconmac", iconMac},
        {"iconuniversal", iconUniversal},
        {"graphgreenleft", [] { return gaugeCap(kGreen, true); }},
        {"graphgreenright", [] { return gaugeCap(kGreen, false); }},
        {"graphgreencenter", [] { return gaugeCenter(kGreen); }},
        {"graphgreyleft", [] { return gaugeCap(kGrey, true); }},
        {"graphgreyright", [] { return gaugeCap(kGrey, false); }},
        {"graphgreycenter", [] { return gaugeCenter(kGrey); }},
        {"graphmaskleft", [] { return gaugeMaskCap(true); }},
        {"graphmaskright", [] { return gaugeMaskCap(false); }},
        {"graphmaskcenter", gaugeMaskCenter},
        {"shadedmask", shadedMask},
        {"bkfbanner", banner},
        {"bkfbannermask", bannerMask},
        {"bottomedge", bottomEdge},
        {"iconfolder", iconFolder},
        {"iconfoldermask", iconFolderMask},
        {"icondocument", iconDocument},
        {"icondocumentmask", iconDocumentMask},
    };

    // A failed picture is reported and counted but does not stop the loop, so one run names each
    // file that couldn't be written.
    int failures = 0;
    for (const auto &[name, draw] : pictures) {
        const QString file = outDir.filePath(QString::fromLatin1(name) + QStringLiteral(".jpg"));
        const QImage img = draw().convertToFormat(QImage::Format_RGB32);
        if (!img.save(file, "JPEG", 95)) {
            std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(file));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
