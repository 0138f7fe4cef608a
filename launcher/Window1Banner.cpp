#include "Window1.h"

#include "shared/Pictures.h"
#include "shared/gBrackenfoldLanguageStrings.h"

using namespace platform;
namespace S = gBrackenfoldLanguageStrings;

void Window1::Canvas1_Paint(const GraphicsRef &g)
{
    PictureRef strip = bottomedge();
    g->DrawPicture(strip, 0, 0, Canvas1->Width(), Canvas1->Height(), 0, 0, strip->Width(), strip->Height());
    g->TextFont("SmallSystem");
    g->TextSize(0);
    const String line = S::kText_BrackenfoldCopyright();
    const std::int32_t w = ToInt32(g->StringWidth(line));
    const std::int32_t x = ToInt32(g->Width() / 2.0 - w / 2.0);
    g->DrawString(line, x, 18, 0, false);
}

void Window1::Canvas2_Paint(const GraphicsRef &g)
{
    // The banner's own size, whatever the canvas's.
    PictureRef p = NewPicture(530, 50, 32);
    p->Mask(true)->Graphics()->DrawPicture(bkfbannermask(), 0, 0);
    p->Graphics()->DrawPicture(bkfbanner(), 0, 0);
    // A canvas narrower than the banner gives a negative x, so both ends are cropped alike: at
    // width 500 it is 250 - 265 = -15.
    g->DrawPicture(p, ToInt32(g->Width() / 2.0 - p->Width() / 2.0), 0);
}

bool Window1::Canvas2_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    // Accepting the press is what lets the canvas pass the release on to Canvas2_MouseUp.
    return true;
}

void Window1::Canvas2_MouseUp(int x, int y)
{
    (void)x;
    (void)y;
    ShowURL(S::kCaption_BrackenfoldURL());
}
