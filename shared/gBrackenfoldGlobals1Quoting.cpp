#include "gBrackenfoldGlobals1.h"

using namespace platform;

namespace gBrackenfoldGlobals1 {

String Str_EscapeChars(const String &text)
{
    (void)text;
    return String();
}

String FS_FolderItemToEscapedUnixPath(const FolderItemRef &item)
{
    (void)item;
    return String();
}

} // namespace gBrackenfoldGlobals1
