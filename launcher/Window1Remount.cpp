#include "MountTable.h"
#include "Window1.h"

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

void Window1::Event_Open()
{
    auto sh = Ref<Shell>::make();
    sh->Execute("mount");
    const String output = sh->Result();
    for (std::int64_t i = 1; i <= CountFields(output, Chr(10)); ++i) {
        const String line = NthField(output, Chr(10), i);
        if (const std::optional<String> mountPoint = MountPointOfLine(line))
            sh->Execute("/sbin/mount -u -o -w " + gBrackenfoldGlobals1::Str_EscapeChars(*mountPoint));
        DoEvents();
    }
}
