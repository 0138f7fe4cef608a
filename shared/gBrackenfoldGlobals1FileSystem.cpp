#include "gBrackenfoldGlobals1.h"

using namespace platform;

namespace gBrackenfoldGlobals1 {

FolderItemRef FS_GetRoot(const FolderItemRef &item)
{
    return item;
}

std::uint64_t FS_GetTotalSpace(const FolderItemRef &item)
{
    (void)item;
    return 0;
}

double FS_GetFreeSpace(const FolderItemRef &item)
{
    (void)item;
    return 0;
}

String FS_GetAppVersion(const FolderItemRef &bundle)
{
    (void)bundle;
    return String();
}

bool FS_GetMountAbilityStatus()
{
    return false;
}

FolderItemRef FS_GetOutputDefaultFolder()
{
    return nullptr;
}

} // namespace gBrackenfoldGlobals1
