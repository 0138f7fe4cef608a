#include "platform/ui/Graphics.h"

#include "platform/qt/Cache.h"
#include "platform/qt/QtBridge.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// What an image operation made from its inputs, kept by the inputs' cache keys: a key names one
// state of one image's pixels (every write detaches the image and gives it a new key), so a row
// that draws the same icon again finds its scaled, flipped and blended pictures made already.
enum class Derived { Scaled, Flipped, OverWhite, Composed };

struct DerivedKey {
    Derived op;
    qint64 image;
    qint64 mask;
    int width;
    int height;
    friend bool operator==(const DerivedKey &, const DerivedKey &) = default;
};

struct DerivedKeyHash {
    std::size_t operator()(const DerivedKey &k) const
    {
        std::size_t seed = std::hash<int>{}(static_cast<int>(k.op));
        cache::hashInto(seed, k.image);
        cache::hashInto(seed, k.mask);
        cache::hashInto(seed, k.width);
        cache::hashInto(seed, k.height);
        return seed;
    }
};

cache::LruCache<DerivedKey, QImage, DerivedKeyHash> &derivedImages()
{
    static cache::LruCache<DerivedKey, QImage, DerivedKeyHash> images(8u << 20);
    return images;
}

template <typename Make>
QImage derived(const DerivedKey &key, Make make)
{
    if (const QImage *kept = derivedImages().find(key))
        return *kept;
    QImage made = make();
    derivedImages().insert(key, made, static_cast<std::size_t>(made.sizeInBytes()));
    return made;
}

bool isBlank(const Picture::Impl &impl)
{
    return impl.blankKey != 0 && impl.image.cacheKey() == impl.blankKey;
}

PictureRef pictureOf(const QImage &image)
{
    auto impl = std::make_unique<Picture::Impl>();
    impl->image = image;
    return PictureRef(std::make_shared<Picture>(std::move(impl)));
}

QImage scaledBilinear(const QImage &src, int width, int height);
QImage overWhite(Picture &picture);

} // namespace

// ---------------------------------------------------------------------------------------------
// Picture

namespace {

struct SizeHash {
    std::size_t operator()(const std::pair<int, int> &s) const
    {
        std::size_t seed = std::hash<int>{}(s.first);
        cache::hashInto(seed, s.second);
        return seed;
    }
};

// New pictures of one size share one white image until they are drawn into (the first write
// copies it): a row's drawing makes many small pictures, most of which are then given the
// pixels of another picture whole.
QImage whiteImage(int width, int height)
{
    static cache::LruCache<std::pair<int, int>, QImage, SizeHash> whites(1u << 20);
    const std::pair<int, int> size{width, height};
    if (const QImage *kept = whites.find(size))
        return *kept;
    QImage white(width, height, QImage::Format_RGB32);
    white.fill(Qt::white);
    whites.insert(size, white, static_cast<std::size_t>(white.sizeInBytes()));
    return white;
}

} // namespace

Picture::Picture(int width, int height) : m_impl(std::make_unique<Impl>())
{
    m_impl->image = whiteImage(std::max(width, 1), std::max(height, 1));
    m_impl->blankKey = m_impl->image.cacheKey();
}

Picture::Picture(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Picture::~Picture() = default;

int Picture::Width() const
{
    return m_impl->image.width();
}

int Picture::Height() const
{
    return m_impl->image.height();
}

GraphicsRef Picture::Graphics()
{
    if (!m_graphics) {
        auto impl = std::make_unique<Graphics::Impl>();
        impl->target = &m_impl->image;
        impl->targetPicture = m_impl.get();
        impl->width = Width();
        impl->height = Height();
        m_graphics = GraphicsRef(std::make_shared<platform::Graphics>(std::move(impl)));
    }
    return m_graphics;
}

PictureRef Picture::Mask(bool create)
{
    if (!m_mask && create)
        m_mask = PictureRef::make(Width(), Height());
    return m_mask;
}

bool Picture::HasMask() const
{
    return static_cast<bool>(m_mask);
}

Color Picture::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        throw OutOfBoundsException("Picture.Pixel outside the picture");
    const QRgb p = m_impl->image.pixel(x, y);
    return Color{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                 static_cast<std::uint8_t>(qBlue(p))};
}

void Picture::SetPixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        throw OutOfBoundsException("Picture.Pixel outside the picture");
    m_impl->image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
}

PictureRef Picture::ScaledBilinear(int width, int height) const
{
    const QImage &src = m_impl->image;
    const int w = std::max(width, 1), h = std::max(height, 1);
    return pictureOf(
        derived(DerivedKey{Derived::Scaled, src.cacheKey(), 0, w, h}, [&] { return scaledBilinear(src, w, h); }));
}

namespace {

QImage scaledBilinear(const QImage &src, int width, int height)
{
    QImage dst(width, height, QImage::Format_RGB32);

    const int sw = src.width();
    const int sh = src.height();
    const int dw = dst.width();
    const int dh = dst.height();
    // Shrinking by a whole factor along each axis (the icon's half size, the reflection's squeeze):
    // every sample then lies on a source pixel (odd factor) or exactly between two (even factor),
    // and bilinear interpolation is the mean of one, two or four pixels, rounded half up as below.
    if (sw % dw == 0 && sh % dh == 0) {
        const int fx = sw / dw, fy = sh / dh;
        const int ox0 = fx % 2 ? (fx - 1) / 2 : fx / 2 - 1, ox1 = fx % 2 ? ox0 : ox0 + 1;
        const int oy0 = fy % 2 ? (fy - 1) / 2 : fy / 2 - 1, oy1 = fy % 2 ? oy0 : oy0 + 1;
        // Four taps always: where an axis has one tap, its two taps are the same pixel, and the mean
        // of four with the pixel counted twice is the mean of two, rounded the same way.
        for (int y = 0; y < dh; ++y) {
            const auto *r0 = reinterpret_cast<const QRgb *>(src.constScanLine(y * fy + oy0));
            const auto *r1 = reinterpret_cast<const QRgb *>(src.constScanLine(y * fy + oy1));
            auto *outRow = reinterpret_cast<QRgb *>(dst.scanLine(y));
            for (int x = 0; x < dw; ++x) {
                const int x0 = x * fx + ox0, x1 = x * fx + ox1;
                const QRgb a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
                // Red and blue side by side in one word, green in another: no channel overflows.
                const std::uint32_t rb =
                    (((a & 0xff00ffu) + (b & 0xff00ffu) + (c & 0xff00ffu) + (d & 0xff00ffu) + 0x00020002u) >> 2) &
                    0xff00ffu;
                const std::uint32_t g =
                    (((a & 0xff00u) + (b & 0xff00u) + (c & 0xff00u) + (d & 0xff00u) + 0x200u) >> 2) & 0xff00u;
                outRow[x] = 0xff000000u | rb | g;
            }
        }
        return dst;
    }
    // Sample positions with pixel centres aligned, clamped at the edges. Destination pixel i sits
    // at source position ((2i + 1) * from - to) / (2 * to): with the weights kept as numerators over
    // 2 * to, every result is a ratio of integers, rounded once, half up, with no floating error.
    struct Tap {
        int i0, i1;
        std::int64_t w; // weight of i1, over 2 * to
    };
    auto taps = [](int from, int to) {
        std::vector<Tap> t(static_cast<std::size_t>(to));
        const std::int64_t den = 2 * static_cast<std::int64_t>(to);
        for (int i = 0; i < to; ++i) {
            const std::int64_t num = (2 * static_cast<std::int64_t>(i) + 1) * from - to;
            Tap &tap = t[static_cast<std::size_t>(i)];
            if (num <= 0) {
                tap = {0, 0, 0};
            } else if (num >= (from - 1) * den) {
                tap = {from - 1, from - 1, 0};
            } else {
                const int i0 = static_cast<int>(num / den);
                tap = {i0, i0 + 1, num - i0 * den};
            }
        }
        return t;
    };
    const std::vector<Tap> xs = taps(sw, dw);
    const std::vector<Tap> ys = taps(sh, dh);
    const std::int64_t dx = 2 * static_cast<std::int64_t>(dw);
    const std::int64_t dy = 2 * static_cast<std::int64_t>(dh);
    const std::int64_t whole = dx * dy;
    // The usual halving gives a power of two: a shift then does the division.
    const int shiftBy = (whole & (whole - 1)) == 0 ? __builtin_ctzll(static_cast<unsigned long long>(whole)) : -1;
    for (int y = 0; y < dh; ++y) {
        const Tap &ty = ys[static_cast<std::size_t>(y)];
        const auto *r0 = reinterpret_cast<const QRgb *>(src.constScanLine(ty.i0));
        const auto *r1 = reinterpret_cast<const QRgb *>(src.constScanLine(ty.i1));
        auto *outRow = reinterpret_cast<QRgb *>(dst.scanLine(y));
        const std::int64_t wy1 = ty.w, wy0 = dy - ty.w;
        for (int x = 0; x < dw; ++x) {
            const Tap &tx = xs[static_cast<std::size_t>(x)];
            const std::int64_t wx1 = tx.w, wx0 = dx - tx.w;
            const std::int64_t wa = wx0 * wy0, wb = wx1 * wy0, wc = wx0 * wy1, wd = wx1 * wy1;
            const QRgb a = r0[tx.i0], b = r0[tx.i1], c = r1[tx.i0], d = r1[tx.i1];
            auto mix = [&](int shift) {
                const std::int64_t sum = ((a >> shift) & 0xff) * wa + ((b >> shift) & 0xff) * wb +
                                         ((c >> shift) & 0xff) * wc + ((d >> shift) & 0xff) * wd;
                const std::int64_t half = sum + whole / 2;
                return static_cast<QRgb>(shiftBy >= 0 ? half >> shiftBy : half / whole);
            };
            outRow[x] = 0xff000000u | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
    }
    return dst;
}

} // namespace

PictureRef Picture::FlippedVertically() const
{
    const QImage &src = m_impl->image;
    return pictureOf(derived(DerivedKey{Derived::Flipped, src.cacheKey(), 0, src.width(), src.height()},
                             [&] { return src.mirrored(false, true); }));
}

PictureRef NewPicture(int width, int height, int depth)
{
    if (width < 1 || height < 1 || depth != 32)
        return nullptr;
    return PictureRef::make(width, height);
}

PictureRef pictureFromImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    auto impl = std::make_unique<Picture::Impl>();
    if (image.hasAlphaChannel()) {
        // Flatten over white: transparency belongs to a mask, not to the picture.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        impl->image = flat;
    } else {
        impl->image = image.convertToFormat(QImage::Format_RGB32);
    }
    return PictureRef(std::make_shared<Picture>(std::move(impl)));
}

QImage composedImage(Picture &picture)
{
    const QImage &img = picture.impl().image;
    PictureRef mask = picture.Mask(false);
    if (!mask)
        return img;
    const QImage &m = mask->impl().image;
    return derived(DerivedKey{Derived::Composed, img.cacheKey(), m.cacheKey(), 0, 0}, [&] {
        QImage out(img.size(), QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            const auto *src = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            const auto *mrow = y < m.height() ? reinterpret_cast<const QRgb *>(m.constScanLine(y)) : nullptr;
            auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int grey = (mrow && x < m.width()) ? qGray(mrow[x]) : 255;
                dst[x] = qRgba(qRed(src[x]), qGreen(src[x]), qBlue(src[x]), 255 - grey);
            }
        }
        return out;
    });
}

namespace {

// Copies (or, through the picture's mask, blends) a source rectangle at its own size into an RGB32
// image. QPainter goes through premultiplied alpha and is off by one here and there; this keeps
// black mask pixels an exact copy, white ones an exact no-op and greys an exactly rounded mix.
void blendUnscaled(QImage &dst, Picture &picture, int x, int y, int sx, int sy, int sw, int sh)
{
    const QImage &src = picture.impl().image;
    PictureRef maskRef = picture.Mask(false);
    const QImage *mask = maskRef ? &maskRef->impl().image : nullptr;
    // Clip the source rectangle to the picture, then the destination to the image.
    if (sx < 0) {
        x -= sx;
        sw += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        sh += sy;
        sy = 0;
    }
    sw = std::min(sw, src.width() - sx);
    sh = std::min(sh, src.height() - sy);
    if (x < 0) {
        sx -= x;
        sw += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        sh += y;
        y = 0;
    }
    sw = std::min(sw, dst.width() - x);
    sh = std::min(sh, dst.height() - y);
    if (sw <= 0 || sh <= 0)
        return;
    for (int row = 0; row < sh; ++row) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(sy + row)) + sx;
        auto *d = reinterpret_cast<QRgb *>(dst.scanLine(y + row)) + x;
        const int my = sy + row;
        const QRgb *m =
            (mask && my < mask->height()) ? reinterpret_cast<const QRgb *>(mask->constScanLine(my)) : nullptr;
        if (!mask) {
            std::copy(s, s + sw, d);
            continue;
        }
        for (int col = 0; col < sw; ++col) {
            const int mx = sx + col;
            const int grey = (m && mx < mask->width()) ? qGray(m[mx]) : 255;
            if (grey == 255)
                continue;
            if (grey == 0) {
                d[col] = s[col] | 0xff000000u;
                continue;
            }
            const int a = 255 - grey;
            auto mix = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
            d[col] = qRgb(mix(qRed(s[col]), qRed(d[col])), mix(qGreen(s[col]), qGreen(d[col])),
                          mix(qBlue(s[col]), qBlue(d[col])));
        }
    }
}

// A masked picture blended over white at its own size.
QImage overWhite(Picture &picture)
{
    const QImage &img = picture.impl().image;
    const QImage &mask = picture.Mask(false)->impl().image;
    return derived(DerivedKey{Derived::OverWhite, img.cacheKey(), mask.cacheKey(), 0, 0}, [&] {
        QImage out(img.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        blendUnscaled(out, picture, 0, 0, 0, 0, img.width(), img.height());
        return out;
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Graphics

QFont resolveFont(const String &name, double size, bool bold)
{
    QFont f = QGuiApplication::font();
    if (!(name == "System" || name == "SmallSystem" || name.empty()))
        f.setFamily(toQString(name));
    if (size > 0)
        f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

QFont Graphics::Impl::font() const
{
    return resolveFont(fontName, textSize, bold);
}

void Graphics::Impl::paint(const std::function<void(QPainter &)> &fn)
{
    if (painter) {
        painter->save();
        fn(*painter);
        painter->restore();
        return;
    }
    if (!target)
        return;
    QPainter p(target);
    fn(p);
}

Graphics::Graphics(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Graphics::~Graphics() = default;

GraphicsRef makePainterGraphics(QPainter *painter, int width, int height)
{
    auto impl = std::make_unique<Graphics::Impl>();
    impl->painter = painter;
    impl->width = width;
    impl->height = height;
    return GraphicsRef(std::make_shared<Graphics>(std::move(impl)));
}

int Graphics::Width() const
{
    return m_impl->width;
}
int Graphics::Height() const
{
    return m_impl->height;
}
Color Graphics::ForeColor() const
{
    return m_impl->foreColor;
}
void Graphics::ForeColor(Color c)
{
    m_impl->foreColor = c;
}
String Graphics::TextFont() const
{
    return m_impl->fontName;
}
void Graphics::TextFont(const String &name)
{
    m_impl->fontName = name;
}
double Graphics::TextSize() const
{
    return m_impl->textSize;
}
void Graphics::TextSize(double points)
{
    m_impl->textSize = points;
}
bool Graphics::Bold() const
{
    return m_impl->bold;
}
void Graphics::Bold(bool bold)
{
    m_impl->bold = bold;
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    const QColor c = toQColor(m_impl->foreColor);
    m_impl->paint([&](QPainter &p) { p.fillRect(QRect(x, y, width, height), c); });
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    const QColor c = toQColor(m_impl->foreColor);
    m_impl->paint([&](QPainter &p) {
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(x, y, width - 1, height - 1));
    });
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    m_impl->paint([&](QPainter &p) { p.fillRect(QRect(x, y, width, height), Qt::white); });
}

void Graphics::DrawPicture(const PictureRef &picture, int x, int y)
{
    DrawPicture(picture, x, y, -10000, -10000, 0, 0, -10000, -10000);
}

void Graphics::DrawPicture(const PictureRef &picture, int x, int y, int destWidth, int destHeight, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight)
{
    Picture &pic = picture.deref();
    if (sourceWidth == -10000)
        sourceWidth = pic.Width();
    if (sourceHeight == -10000)
        sourceHeight = pic.Height();
    if (destWidth == -10000)
        destWidth = pic.Width();
    if (destHeight == -10000)
        destHeight = pic.Height();
    if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    if (m_impl->targetPicture && !m_impl->painter && isBlank(*m_impl->targetPicture) && x == 0 && y == 0 &&
        sourceX == 0 && sourceY == 0 && sourceWidth == pic.Width() && sourceHeight == pic.Height() &&
        destWidth == m_impl->target->width() && destHeight == m_impl->target->height() &&
        pic.impl().image.format() == QImage::Format_RGB32) {
        // The whole of a picture drawn over the whole of a new (white) one: what the pixels come
        // to is known, or made once, so the new picture shares it instead of drawing it again.
        const QImage &src = pic.impl().image;
        const bool masked = pic.HasMask();
        if (!masked && destWidth == sourceWidth && destHeight == sourceHeight) {
            *m_impl->target = src;
            return;
        }
        if (!masked) {
            *m_impl->target = pic.ScaledBilinear(destWidth, destHeight)->impl().image;
            return;
        }
        if (destWidth == sourceWidth && destHeight == sourceHeight) {
            *m_impl->target = overWhite(pic);
            return;
        }
    }
    if (m_impl->target && !m_impl->painter && destWidth == sourceWidth && destHeight == sourceHeight &&
        m_impl->target->format() == QImage::Format_RGB32 && pic.impl().image.format() == QImage::Format_RGB32) {
        blendUnscaled(*m_impl->target, pic, x, y, sourceX, sourceY, sourceWidth, sourceHeight);
        return;
    }
    if (m_impl->target && !m_impl->painter && sourceX == 0 && sourceY == 0 && sourceWidth == pic.Width() &&
        sourceHeight == pic.Height() && m_impl->target->format() == QImage::Format_RGB32) {
        // A whole picture stretched into a picture: resampled bilinearly, mask and all, then
        // blended as above; a painter on a small picture costs more than the pixels do.
        PictureRef scaled = pic.ScaledBilinear(destWidth, destHeight);
        if (PictureRef mask = pic.Mask(false))
            scaled->Mask(true)->impl().image = mask->ScaledBilinear(destWidth, destHeight)->impl().image;
        blendUnscaled(*m_impl->target, *scaled, x, y, 0, 0, destWidth, destHeight);
        return;
    }
    const QImage img = composedImage(pic);
    const QRect source(sourceX, sourceY, sourceWidth, sourceHeight);
    const QRect dest(x, y, destWidth, destHeight);
    m_impl->paint([&](QPainter &p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, dest.size() != source.size());
        p.drawImage(dest, img, source);
    });
}

double Graphics::StringWidth(const String &text) const
{
    return QFontMetricsF(m_impl->font()).horizontalAdvance(toQString(text));
}

double Graphics::TextHeight() const
{
    return QFontMetricsF(m_impl->font()).lineSpacing();
}

double Graphics::TextAscent() const
{
    return QFontMetricsF(m_impl->font()).ascent();
}

namespace {

struct LayoutKey {
    QFont font;
    QString line;
    int wrapWidth;
    friend bool operator==(const LayoutKey &, const LayoutKey &) = default;
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey &k) const
    {
        std::size_t seed = qHash(k.line);
        cache::hashInto(seed, static_cast<std::size_t>(qHash(k.font, 0)));
        cache::hashInto(seed, k.wrapWidth);
        return seed;
    }
};

// The glyphs of a line as shaped, placed with the first line's baseline at y 0.
struct KeptLayout {
    std::shared_ptr<const QList<QGlyphRun>> glyphs;
    int lines = 1;
};

cache::LruCache<LayoutKey, KeptLayout, LayoutKeyHash> &layouts()
{
    // Fonts and glyph runs must not outlive the application's font engines, which go with the
    // application object: the cache is never destroyed, only dropped with the process.
    static auto *kept = new cache::LruCache<LayoutKey, KeptLayout, LayoutKeyHash>(2u << 20);
    return *kept;
}

// A line of text laid out in a font (wrapped to a width above 0), as glyphs to draw again.
KeptLayout layoutOf(const QString &line, const QFont &font, int wrapWidth)
{
    const QFontMetricsF fm(font);
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double top = 0;
    int count = 0;
    for (;;) {
        QTextLine tl = layout.createLine();
        if (!tl.isValid())
            break;
        tl.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e7);
        tl.setPosition(QPointF(0, top));
        top += fm.lineSpacing();
        ++count;
    }
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    const qreal ascent = count > 0 ? layout.lineAt(0).ascent() : fm.ascent();
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &at : positions)
            at.ry() -= ascent;
        run.setPositions(positions);
    }
    return KeptLayout{std::make_shared<const QList<QGlyphRun>>(std::move(runs)), std::max(count, 1)};
}

// Draws a line the plain way (shaped for this draw alone); gives the number of visual lines.
int drawLineOnce(QPainter &p, const QString &line, const QFont &font, int x, double baseline, int wrapWidth)
{
    if (wrapWidth <= 0) {
        p.drawText(QPointF(x, baseline), line);
        return 1;
    }
    const QFontMetricsF fm(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    QTextLayout wrapped(line, font);
    wrapped.setTextOption(option);
    wrapped.beginLayout();
    double top = 0;
    int count = 0;
    for (;;) {
        QTextLine tl = wrapped.createLine();
        if (!tl.isValid())
            break;
        tl.setLineWidth(wrapWidth);
        tl.setPosition(QPointF(0, top));
        top += fm.lineSpacing();
        ++count;
    }
    wrapped.endLayout();
    wrapped.draw(&p, QPointF(x, baseline - fm.ascent()));
    return std::max(count, 1);
}

} // namespace

void Graphics::DrawString(const String &text, int x, int y, int wrapWidth, bool /*condense*/)
{
    QString s = toQString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = s.split(QLatin1Char('\n'));
    const QFont font = m_impl->font();
    const QFontMetricsF fm(font);
    const QColor colour = toQColor(m_impl->foreColor);
    m_impl->paint([&](QPainter &p) {
        p.setPen(colour);
        p.setFont(font);
        double baseline = y;
        for (const QString &line : lines) {
            // Shaping costs more than drawing the glyphs, and every paint of a row draws the same
            // lines again: a line met a second time is kept as glyphs. A line met once (a row
            // drawn once) is drawn the plain way, which costs less than keeping it.
            LayoutKey key{font, line, std::max(wrapWidth, 0)};
            const KeptLayout *kept = layouts().find(key);
            if (kept && !kept->glyphs) {
                const KeptLayout made = layoutOf(line, font, wrapWidth);
                layouts().insert(key, made, static_cast<std::size_t>(line.size()) * 96 + 1024);
                kept = layouts().find(key);
                if (!kept) { // over the budget alone
                    baseline += fm.lineSpacing() * drawLineOnce(p, line, font, x, baseline, wrapWidth);
                    continue;
                }
            }
            if (kept) {
                for (const QGlyphRun &run : *kept->glyphs)
                    p.drawGlyphRun(QPointF(x, baseline), run);
                baseline += fm.lineSpacing() * kept->lines;
                continue;
            }
            const int drawn = drawLineOnce(p, line, font, x, baseline, wrapWidth);
            layouts().insert(std::move(key), KeptLayout{nullptr, drawn},
                             static_cast<std::size_t>(line.size()) * 2 + 64);
            baseline += fm.lineSpacing() * drawn;
        }
    });
}

} // namespace platform
