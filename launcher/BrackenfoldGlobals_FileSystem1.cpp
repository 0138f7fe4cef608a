/*
 * Paints one list row for a file-system item and builds the texts and pictures the row needs.
 * FS_DrawData turns away a missing item, sets the text colour, then draws the icon, the
 * information text and, depending on the item, a version line or a volume line with its gauge.
 * Image and mask come from separate lookups that share one fallback rule. The texts read the
 * globals cr, colon and space, which must be set before the first row is drawn.
 */
#include "BrackenfoldGlobals_FileSystem1.h"

#include "GraphicsModule.h"
#include "shared/Pictures.h"
#include "shared/gBrackenfoldGlobals1.h"
#include "shared/gBrackenfoldLanguageStrings.h"

#include <cmath>

using namespace platform;
using namespace gBrackenfoldGlobals1;
namespace L = gBrackenfoldLanguageStrings;

namespace BrackenfoldGlobals_FileSystem1 {

namespace {

// One piece of the gauge: the mask drawn into the piece's mask, the image into the piece, each at
// its own size; a missing picture is skipped, which leaves the piece transparent or white there.
PictureRef gaugePiece(int width, const PictureRef &mask, const PictureRef &image)
{
    PictureRef piece = NewPicture(width, 20, 32);
    GraphicsRef maskGraphics = piece->Mask(true)->Graphics();
    if (mask)
        maskGraphics->DrawPicture(mask, 0, 0);
    if (image)
        piece->Graphics()->DrawPicture(image, 0, 0);
    return piece;
}

// Lays out two 30-pixel end caps with a bar between them. For a width of 529, a total of 1000 and
// 250 free, percent is 75, avail 400 and used 300: green covers x 104 to 404, grey 404 to 504, and
// the right cap starts at 504.
void drawGauge(const FolderItemRef &item, const GraphicsRef &g)
{
    const double total = static_cast<double>(FS_GetTotalSpace(item));
    const double freeSpace = FS_GetFreeSpace(item);
    // A volume that reports no size shows an empty gauge rather than a division by zero.
    const double percent = total == 0 ? 0 : std::floor((total - freeSpace) * 100 / total);
    const double avail = g->Width() - 129;
    const std::int32_t used = ToInt32((percent / 100) * avail);

    // Because percent is rounded down, a volume less than 1% full keeps a grey left cap, and the
    // right cap turns green only at a full 100.
    g->DrawPicture(gaugePiece(30, graphmaskleft(), percent == 0 ? graphgreyleft() : graphgreenleft()), 74, 80);
    g->DrawPicture(gaugePiece(30, graphmaskright(), percent >= 100 ? graphgreenright() : graphgreyright()),
                   ToInt32(avail + 104), 80);
    // The 10-pixel centre pieces are stretched to the two widths. The grey part starts where the
    // green ends and takes the rest of avail, so the bar has no gap.
    g->DrawPicture(gaugePiece(10, graphmaskcenter(), graphgreencenter()), 104, 80, used, 20, 0, 0, 10, 20);
    g->DrawPicture(gaugePiece(10, graphmaskcenter(), graphgreycenter()), 104 + used, 80, ToInt32(avail - used), 20, 0,
                   0, 10, 20);
}

// The stock pictures arrive as functions, so one is fetched only when the item has no picture of
// its own.
PictureRef iconOrFallback(const FolderItemRef &item, PictureRef own, PictureRef (*folder)(), PictureRef (*document)())
{
    if (own)
        return own;
    return item->Directory() ? folder() : document();
}

} // namespace

String FS_InformationText(const FolderItemRef &item)
{
    String t;
    t += item->Name();
    t += " ";
    t += colon;
    // An application bundle is a directory too, so its row shows a number of entries and not a
    // byte size.
    if (item->Directory()) {
        t += L::kCaption_TotalSize() + " (" + Str_Num(static_cast<double>(item->Count()), ",#") + ")" + cr;
    } else {
        // The plain length is used only when LargeLength gives no value. The resource fork is
        // added as a double, so the sum cannot overflow an integer.
        const std::optional<std::int64_t> large = item->LargeLength();
        const double data = large ? static_cast<double>(*large) : static_cast<double>(item->Length());
        const double bytes = data + static_cast<double>(item->ResourceForkLength());
        t += L::kCaption_TotalSize() + " " + Str_FormatByteCount(bytes) + cr;
    }
    const DateRef created = item->CreationDate();
    const DateRef modified = item->ModificationDate();
    t += created->ShortDate() + " " + created->LongTime() + colon + modified->ShortDate() + " " + modified->LongTime() +
         cr;
    t += item->AbsolutePath() + cr;
    return t;
}

String FS_VolumeText(const FolderItemRef &item)
{
    return L::kCaption_TotalSize() + space + Str_FormatByteCount(static_cast<double>(FS_GetTotalSpace(item))) + colon +
           L::kCaption_FreeSpace() + colon + Str_FormatByteCount(FS_GetFreeSpace(item)) + cr;
}

void FS_DrawData(const FolderItemRef &item, const GraphicsRef &g)
{
    if (!item || !item->Exists())
        return;
    const String name = item->Name();
    // Grey marks items that are invisible or whose name starts with a dot. The colour is set
    // before any text because the DrawString calls below rely on it.
    if (item->Visible() && !(LeftB(name, 1) == "."))
        g->ForeColor(RGB(0, 0, 0));
    else
        g->ForeColor(RGB(128, 128, 128));

    PictureRef image = FS_GetIconImage(item, 128);
    PictureRef mask = FS_GetIconMask(item, 128);
    GraphicsModule::Graphics_DrawReflectedIcon(g, image, mask, 5, 5, 128, 128);

    g->TextSize(0);
    g->TextFont("SmallSystem");
    g->DrawString(FS_InformationText(item), 86, 20, 0, false);

    if (RightB(name, 4) == ".app")
        g->DrawString(FS_GetAppVersion(item), 86, 70, g->Width() - 70, false);

    // The volume line sits at y 70, below the information text that starts at 20, and the gauge
    // follows at 80.
    if (FS_GetRoot(item) == item) {
        g->DrawString(FS_VolumeText(item), 86, 70, 0, false);
        drawGauge(item, g);
    }
}

PictureRef FS_GetIconImage(const FolderItemRef &item, std::int32_t size)
{
    if (!item || !item->Exists())
        return nullptr;
    return iconOrFallback(item, item->IconImage(size, 0), iconfolder, icondocument);
}

PictureRef FS_GetIconMask(const FolderItemRef &item, std::int32_t size)
{
    if (!item || !item->Exists())
        return nullptr;
    return iconOrFallback(item, item->IconMask(size, 0), iconfoldermask, icondocumentmask);
}

} // namespace BrackenfoldGlobals_FileSystem1
