#include "gBrackenfoldGlobals1.h"

#include "platform/ui/Application.h"

#include <string>

using namespace platform;

namespace gBrackenfoldGlobals1 {

String Str_EscapeChars(const String &text)
{
    const std::string bytes = text.bytes();
    const int slash = Asc("/");
    String result("$'");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps bytes from 0x80 up at 128 to 255 where char is signed.
        const int b = static_cast<unsigned char>(bytes[i]);
        if (b == slash) {
            result += "/";
        } else {
            result += "\\";
            // "A" is 65, written as \101. A following digit is escaped too, so it can't be read as
            // part of this octal value.
            result += Oct(static_cast<std::uint64_t>(b));
        }
        DoEvents();
    }
    result += "'";
    return result;
}

String FS_FolderItemToEscapedUnixPath(const FolderItemRef &item)
{
    if (!item)
        return String();
    String result = Str_EscapeChars(item->UnixPath());
    if (item->Directory())
        result += "/";
    return result;
}

} // namespace gBrackenfoldGlobals1
