#include "MountTable.h"

#include "shared/gBrackenfoldGlobals1.h"

using namespace platform;

std::optional<String> MountPointOfLine(const String &line)
{
    if (!(LeftB(line, 1) == "/"))
        return std::nullopt;
    const String s = NthField(line, " on ", 2);
    const String tail = NthField(s, "(", CountFields(s, "("));
    const std::int64_t n = LenB(s) - (LenB(tail) + 2);
    // n is below 0 when s holds no "(": the line has no option list or was cut at a " on ".
    if (n <= 0)
        return std::nullopt;
    return LeftB(s, n);
}
