#include "Graphics.h"

#include "qt/QtBridge.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Picture

Picture::Picture(int width, int height) : m_impl(std::make_unique<Impl>())
{
    // Sizes below 1 are raised to 1, because a QImage without area is null and cannot be painted
    // on. The fill is needed as well: a new QImage starts with undefined pixels.
    m_impl->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    m_impl->image.fill(Qt::white);
}

// Takes over an image made elsewhere, with no size or format check. ScaledBilinear, composedImage
// and blendUnscaled read its rows as QRgb words, so the image must have a 32-bit format.
Picture::Picture(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here because destroying m_impl needs the complete Impl, which the header only declares.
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
        // The context points at the image without owning it, so it must not draw once this picture
        // is gone. Replacing the contents of m_impl->image is fine, as the address stays the same,
        // but the width and height below are copied only once.
        impl->target = &m_impl->image;
        impl->width = Width();
        impl->height = Height();
        m_graphics = GraphicsRef(std::make_shared<platform::Graphics>(std::move(impl)));
    }
    return m_graphics;
}

PictureRef Picture::Mask(bool create)
{
    // Creating a mask changes how the picture draws: the new mask is white, so nothing of the
    // picture shows until darker values are drawn into the mask. Code that only wants to look
    // passes false.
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
    auto out = PictureRef::make(width, height);
    const QImage &src = m_impl->image;
    QImage &dst = out->impl().image;
    const int sw = src.width();
    const int sh = src.height();
    const double sx = static_cast<double>(sw) / dst.width();
    const double sy = static_cast<double>(sh) / dst.height();
    for (int y = 0; y < dst.height(); ++y) {
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, static_cast<double>(sh - 1));
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, sh - 1);
        const double wy = fy - y0;
        const auto *r0 = reinterpret_cast<const QRgb *>(src.constScanLine(y0));
        const auto *r1 = reinterpret_cast<const QRgb *>(src.constScanLine(y1));
        auto *out_row = reinterpret_cast<QRgb *>(dst.scanLine(y));
        for (int x = 0; x < dst.width(); ++x) {
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, static_cast<double>(sw - 1));
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, sw - 1);
            const double wx = fx - x0;
            auto lerp = [&](int (*ch)(QRgb)) {
                const double top = ch(r0[x0]) * (1 - wx) + ch(r0[x1]) * wx;
                const double bottom = ch(r1[x0]) * (1 - wx) + ch(r1[x1]) * wx;
                return static_cast<int>(std::lround(top * (1 - wy) + bottom * wy));
            };
            out_row[x] = qRgb(lerp(qRed), lerp(qGreen), lerp(qBlue));
        }
    }
    return out;
}

PictureRef Picture::FlippedVertically() const
{
    auto impl = std::make_unique<Impl>();
    impl->image = m_impl->image.mirrored(false, true);
    return PictureRef(std::make_shared<Picture>(std::move(impl)));
}

PictureRef NewPicture(int width, int height, int depth)
{
    // Refuses bad sizes here, since the constructor would quietly turn them into 1.
    if (width < 1 || height < 1 || depth != 32)
        return nullptr;
    return PictureRef::make(width, height);
}

// Converts any image to RGB32, the format DrawPicture requires for its direct pixel copy. Alpha is
// used up in the process and no mask is made from it, so a fully transparent pixel simply becomes
// white.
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
        // The painter is ended before the image is handed over, so that no painter is still active
        // on it when it is copied.
        p.end();
        impl->image = flat;
    } else {
        impl->image = image.convertToFormat(QImage::Format_RGB32);
    }
    return PictureRef(std::make_shared<Picture>(std::move(impl)));
}

// Gives QPainter a form of the picture it can blend, as it knows nothing of masks: the mask's grey
// becomes inverted alpha, so grey 64 gives alpha 191. Without a mask the image is returned as it
// is.
QImage composedImage(Picture &picture)
{
    const QImage &img = picture.impl().image;
    PictureRef mask = picture.Mask(false);
    if (!mask)
        return img;
    const QImage &m = mask->impl().image;
    QImage out(img.size(), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        const auto *mrow = y < m.height() ? reinterpret_cast<const QRgb *>(m.constScanLine(y)) : nullptr;
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Pixels the mask does not reach count as white, hence transparent; blendUnscaled
            // follows the same rule, and the two must agree.
            const int grey = (mrow && x < m.width()) ? qGray(mrow[x]) : 255;
            dst[x] = qRgba(qRed(src[x]), qGreen(src[x]), qBlue(src[x]), 255 - grey);
        }
    }
    return out;
}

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

// A borrowed painter takes precedence over the target image. Its state is saved around the call,
// so a pen, font or hint set by fn does not leak into later drawing. On an image the painter lives
// only for this call, which leaves the pixels free for direct access afterwards. With neither,
// nothing is drawn.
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

// The painter is not owned: it must stay active for as long as the context draws. The size is only
// what Width and Height report; it does not clip.
GraphicsRef makePainterGraphics(QPainter *painter, int width, int height)
{
    auto impl = std::make_unique<Graphics::Impl>();
    impl->painter = painter;
    impl->width = width;
    impl->height = height;
    return GraphicsRef(std::make_shared<Graphics>(std::move(impl)));
}

int Graphics::Width() const { return m_impl->width; }
int Graphics::Height() const { return m_impl->height; }
Color Graphics::ForeColor() const { return m_impl->foreColor; }
// The setters touch no painter. Each drawing or measuring call builds its QColor or QFont from the
// stored values, because paint keeps no painter state between calls.
void Graphics::ForeColor(Color c) { m_impl->foreColor = c; }
String Graphics::TextFont() const { return m_impl->fontName; }
void Graphics::TextFont(const String &name) { m_impl->fontName = name; }
double Graphics::TextSize() const { return m_impl->textSize; }
void Graphics::TextSize(double points) { m_impl->textSize = points; }
bool Graphics::Bold() const { return m_impl->bold; }
void Graphics::Bold(bool bold) { m_impl->bold = bold; }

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
        // A one-pixel pen in Qt covers one pixel more than the rectangle's size, so 1 is taken
        // off: width 10 at x = 0 strokes columns 0 to 9, the same area FillRect covers.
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
    const QImage img = composedImage(pic);
    const QRect source(sourceX, sourceY, sourceWidth, sourceHeight);
    const QRect dest(x, y, destWidth, destHeight);
    m_impl->paint([&](QPainter &p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, dest.size() != source.size());
        p.drawImage(dest, img, source);
    });
}

// Measures with the font DrawString uses, but does not split the text at line breaks; text of
// several lines has to be measured line by line.
double Graphics::StringWidth(const String &text) const
{
    return QFontMetricsF(m_impl->font()).horizontalAdvance(toQString(text));
}

// The same step DrawString takes from one baseline to the next, so n unwrapped lines need n times
// this height.
double Graphics::TextHeight() const
{
    return QFontMetricsF(m_impl->font()).lineSpacing();
}

double Graphics::TextAscent() const
{
    return QFontMetricsF(m_impl->font()).ascent();
}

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
            QTextOption option;
            option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
            // One visual line at a time, each baseline at the font's line spacing below the last.
            QTextLayout wrapped(line, font);
            wrapped.setTextOption(option);
            wrapped.beginLayout();
            double top = 0;
            int count = 0;
            for (;;) {
                QTextLine tl = wrapped.createLine();
                if (!tl.isValid())
                    break;
                tl.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e6);
                tl.setPosition(QPointF(0, top));
                top += fm.lineSpacing();
                ++count;
            }
            wrapped.endLayout();
            wrapped.draw(&p, QPointF(x, baseline - fm.ascent()));
            baseline += fm.lineSpacing() * std::max(count, 1);
        }
    });
}

} // namespace platform
