#include "gBrackenfoldGlobals1.h"

#include "gBrackenfoldLanguageStrings.h"

#include <cmath>

using namespace platform;

namespace gBrackenfoldGlobals1 {

String Str_FormatByteCount(double x)
{
    namespace L = gBrackenfoldLanguageStrings;
    // The unit is chosen from the unrounded magnitude; the number shown keeps its sign. NaN fails
    // every comparison and lands in GB.
    const double a = std::fabs(x);
    if (a < 1024)
        return Str_Num(x, ",#") + " " + L::kCaption_Bytes();
    if (a < 1048576)
        return Str_Num(x / 1024, ",#.0") + " " + L::kCaption_KB();
    if (a < 1073741824)
        return Str_Num(x / 1024 / 1024, ",#.0") + " " + L::kCaption_MB();
    return Str_Num(x / 1024 / 1024 / 1024, ",#.00") + " " + L::kCaption_GB();
}

String Str_Num(double value, const String &mask)
{
    return Format(value, mask);
}

} // namespace gBrackenfoldGlobals1
