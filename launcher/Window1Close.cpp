#include "Window1.h"

using namespace platform;

void Window1::AddMenuHandlers(Window &w)
{
    (void)w;
}

bool Window1::Event_CancelClose(bool appQuitting)
{
    (void)appQuitting;
    return false;
}

bool Window1::_FileClose_Action()
{
    return false;
}
