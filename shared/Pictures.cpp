#include "Pictures.h"

#include "platform/files/FolderItem.h"

using platform::PictureRef;

namespace {

PictureRef load(PictureRef &pic, const char *fileName)
{
    // A null reference means not loaded yet, so a failed load is tried again at the next call.
    if (pic)
        return pic;
    platform::FolderItemRef resources = platform::_GetApplicationBundleResources();
    if (!resources)
        return nullptr;
    platform::FolderItemRef file = resources->Child(fileName);
    pic = file ? file->OpenAsPicture() : nullptr;
    return pic;
}

} // namespace

#define BKF_PICTURE(NAME)                                                                                              \
    PictureRef NAME()                                                                                                  \
    {                                                                                                                  \
        static PictureRef pic;                                                                                         \
        return load(pic, #NAME ".jpg");                                                                                \
    }

BKF_PICTURE(iconactionmask)
BKF_PICTURE(iconaction)
BKF_PICTURE(buttonicon)
BKF_PICTURE(buttoniconmask)
BKF_PICTURE(iconmac)
BKF_PICTURE(iconuniversal)
BKF_PICTURE(graphgreencenter)
BKF_PICTURE(graphgreenleft)
BKF_PICTURE(graphgreenright)
BKF_PICTURE(graphgreycenter)
BKF_PICTURE(graphgreyleft)
BKF_PICTURE(graphgreyright)
BKF_PICTURE(graphmaskcenter)
BKF_PICTURE(graphmaskleft)
BKF_PICTURE(graphmaskright)
BKF_PICTURE(shadedmask)
BKF_PICTURE(bkfbannermask)
BKF_PICTURE(bkfbanner)
BKF_PICTURE(bottomedge)
BKF_PICTURE(iconfoldermask)
BKF_PICTURE(iconfolder)
BKF_PICTURE(icondocumentmask)
BKF_PICTURE(icondocument)

#undef BKF_PICTURE
