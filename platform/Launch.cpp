#include "FolderItem.h"

namespace platform {

void FolderItem::Launch(bool activate) const
{
    (void)activate;
}

} // namespace platform
