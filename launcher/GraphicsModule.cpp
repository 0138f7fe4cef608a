#include "GraphicsModule.h"

#include "shared/Pictures.h"

using namespace platform;

namespace GraphicsModule {

namespace {

// The whole of a picture stretched into (0, 0, w, h); a missing picture is skipped.
void drawStretched(const GraphicsRef &into, const PictureRef &picture, int w, int h)
{
    if (picture)
        into->DrawPicture(picture, 0, 0, w, h, 0, 0, picture->Width(), picture->Height());
}

} // namespace

void Graphics_DrawReflectedIcon(const GraphicsRef &g, const PictureRef &image, const PictureRef &mask, std::int32_t x,
                                std::int32_t y, std::int32_t w, std::int32_t h)
{
    if (!g || !image || !mask)
        return;
    const std::int32_t w2 = ToInt32(w / 2.0);
    const std::int32_t h2 = ToInt32(h / 2.0);
    const std::int32_t h4 = ToInt32(h / 4.0);

    // Both copies take the image's size, so a mask of another size is padded with white
    // (transparent) or cut.
    PictureRef imageCopy = NewPicture(image->Width(), image->Height(), 32);
    imageCopy->Graphics()->DrawPicture(image, 0, 0);
    PictureRef maskCopy = NewPicture(image->Width(), image->Height(), 32);
    maskCopy->Graphics()->DrawPicture(mask, 0, 0);

    PictureRef icon = NewPicture(w2, h2, 32);
    icon->Mask(true)->Graphics()->DrawPicture(maskCopy->ScaledBilinear(w2, h2), 0, 0);
    icon->Graphics()->DrawPicture(imageCopy->ScaledBilinear(w2, h2), 0, 0);

    PictureRef reflection = NewPicture(w2, h4, 32);

    PictureRef fade = NewPicture(w2, h4, 32);
    drawStretched(fade->Mask(true)->Graphics(), shadedmask(), w2, h4);
    drawStretched(fade->Graphics(), maskCopy->FlippedVertically(), w2, h4);

    // The flipped icon mask seen through the fade over white: the reflection's opacity is the
    // product of the two opacities.
    PictureRef fadedMask = NewPicture(w2, h4, 32);
    fadedMask->Graphics()->DrawPicture(fade, 0, 0);
    reflection->Mask(true)->Graphics()->DrawPicture(fadedMask, 0, 0);
    drawStretched(reflection->Graphics(), imageCopy->FlippedVertically(), w2, h4);

    g->DrawPicture(reflection, x, ToInt32(y + h / 2.0));
    g->DrawPicture(icon, x, y);
}

} // namespace GraphicsModule
