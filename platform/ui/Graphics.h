#pragma once

// Colours, pictures and the drawing context that draws into them.

#include "platform/core/Ref.h"
#include "platform/core/String.h"

#include <cstdint>
#include <memory>

namespace platform {

/// A colour from red, green and blue.
struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Color &, const Color &) = default;
};

inline Color RGB(int r, int g, int b)
{
    return Color{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

class Graphics;
class Picture;
using PictureRef = Ref<Picture>;
using GraphicsRef = Ref<Graphics>;

/// An off-screen 32-bit picture. A new picture is white all over. A picture may carry a mask, a
/// picture of the same size in which black is opaque, white transparent and grey partly
/// transparent; drawing a picture that has a mask blends it through that mask.
class Picture : public std::enable_shared_from_this<Picture> {
public:
    struct Impl;
    Picture(int width, int height);
    explicit Picture(std::unique_ptr<Impl> impl);
    ~Picture();
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    int Width() const;
    int Height() const;

    /// The drawing context of this picture; the same object at every call.
    GraphicsRef Graphics();

    /// The mask of this picture; when it has none, a white (fully transparent) mask of the picture's
    /// size is made when create is true, and none is given when it is false.
    PictureRef Mask(bool create = true);
    bool HasMask() const;

    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    /// A new picture of the given size resampled from this one by bilinear interpolation (pixel
    /// centres aligned, edges clamped). The mask is not carried over.
    PictureRef ScaledBilinear(int width, int height) const;
    /// A new picture, this one turned top to bottom. The mask is not carried over.
    PictureRef FlippedVertically() const;

    Impl &impl() { return *m_impl; }
    const Impl &impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
    GraphicsRef m_graphics;
    PictureRef m_mask;
};

/// A new off-screen picture, white all over. Depth is accepted for 32 only; none for a size below 1.
PictureRef NewPicture(int width, int height, int depth = 32);

/// A drawing context: of a picture, or of a control while it paints. The current colour, font and
/// size apply to every later drawing in the context.
class Graphics {
public:
    struct Impl;
    explicit Graphics(std::unique_ptr<Impl> impl);
    ~Graphics();
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;

    int Width() const;
    int Height() const;

    Color ForeColor() const;
    void ForeColor(Color c);
    String TextFont() const;
    /// "System" or "SmallSystem" name the platform's system fonts; any other name is a font family.
    void TextFont(const String &name);
    double TextSize() const;
    /// 0 means the default size of the current font.
    void TextSize(double points);
    bool Bold() const;
    void Bold(bool bold);

    void FillRect(int x, int y, int width, int height);
    void DrawRect(int x, int y, int width, int height);
    void ClearRect(int x, int y, int width, int height);

    /// Draws the picture at its own size at (x, y), through its mask when it has one.
    void DrawPicture(const PictureRef &picture, int x, int y);
    /// Draws the source rectangle of the picture scaled into the destination rectangle. -10000 in a
    /// size stands for the picture's own width or height.
    void DrawPicture(const PictureRef &picture, int x, int y, int destWidth, int destHeight, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight);

    /// The width in pixels of the text in the current font.
    double StringWidth(const String &text) const;
    double TextHeight() const;
    double TextAscent() const;
    /// Draws text with its first baseline at y. Each carriage return (or line feed) starts a new line
    /// under the last; a wrap width above 0 wraps longer lines at word boundaries.
    void DrawString(const String &text, int x, int y, int wrapWidth = 0, bool condense = false);

    Impl &impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
