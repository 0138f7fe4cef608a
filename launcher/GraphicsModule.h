#pragma once

#include "platform/ui/Graphics.h"

#include <cstdint>

/// Drawing helpers of the launcher.
namespace GraphicsModule {

/// Draws the icon (image through mask, black opaque) at half the nominal size w x h with its
/// top-left corner at (x, y), and under it, from y + h / 2, the icon turned upside down and
/// squeezed to a quarter of h, fading out through the picture "shadedmask". Draws nothing when
/// g, the image or the mask is none.
void Graphics_DrawReflectedIcon(const platform::GraphicsRef &g, const platform::PictureRef &image,
                                const platform::PictureRef &mask, std::int32_t x, std::int32_t y, std::int32_t w,
                                std::int32_t h);

} // namespace GraphicsModule
