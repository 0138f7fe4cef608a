#include "gBrackenfoldGlobals1.h"

using namespace platform;

namespace gBrackenfoldGlobals1 {

String Str_FormatByteCount(double x)
{
    (void)x;
    return String();
}

String Str_Num(double value, const String &mask)
{
    return Format(value, mask);
}

} // namespace gBrackenfoldGlobals1
