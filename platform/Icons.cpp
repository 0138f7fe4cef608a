#include "FolderItem.h"

namespace platform {

// Application icons are looked up in the bundle's own resources.
PictureRef FolderItem::IconImage(int size, int flags) const
{
    (void)size;
    (void)flags;
    return nullptr;
}

PictureRef FolderItem::IconMask(int size, int flags) const
{
    (void)size;
    (void)flags;
    return nullptr;
}

} // namespace platform
