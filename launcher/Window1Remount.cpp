#include "MountTable.h"
#include "Window1.h"

#include "shared/gBrackenfoldGlobals1.h"

using namespace platform;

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
