#include "Window1.h"
#include "Window2.h"

#include "shared/Pictures.h"
#include "shared/gBrackenfoldGlobals1.h"

using namespace platform;

void Window1::ListBox1_DoubleClick()
{
    LaunchApp();
}

void Window1::PushButton1_Action()
{
    LaunchApp();
}

void Window1::LaunchApp()
{
    const int row = ListBox1->ListIndex();
    if (row < 0 || row > apps.LastIndex())
        return;
    const FolderItemRef item = apps(row);
    // The folder may have changed since the list was built. A bundle swapped for a link would have
    // the permissions of whatever the link points to opened, and one that went away has nothing to
    // launch: only the object the user chose from the list goes on.
    if (!item->StillSameAsListed())
        return;

    {
        auto sh = Ref<Shell>::make();
        sh->Execute("sudo chmod -R 777 " + gBrackenfoldGlobals1::FS_FolderItemToEscapedUnixPath(item));
    }

    Ref<Window2> sheet = Window2::Instance();
    sheet->ShowWithin(WindowRef(shared_from_this()), -1);
    sheet->StaticText2->Text(item->DisplayName());

    // Where the item has no icon of its own, the folder or document picture stands in, as in the
    // list's entries; the launch never depends on a picture.
    const bool folder = item->Directory();
    PictureRef mask = item->IconMask(128, 0);
    if (!mask)
        mask = folder ? iconfoldermask() : icondocumentmask();
    PictureRef icon = item->IconImage(128, 0);
    if (!icon)
        icon = folder ? iconfolder() : icondocument();
    if (icon) {
        PictureRef picture = NewPicture(128, 128, 32);
        if (mask)
            picture->Mask(true)->Graphics()->DrawPicture(mask, 0, 0);
        picture->Graphics()->DrawPicture(icon, 0, 0);
        sheet->Canvas1->Backdrop(picture);
    } else {
        sheet->Canvas1->Backdrop(nullptr);
    }

    item->Launch(true);
}
