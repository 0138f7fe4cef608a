/*
 * Runs the start-up window modally, holding the caller until it closes.
 */
#include "CopyrightModule.h"

#include "gStartupWindow.h"

namespace CopyrightModule {

void Copyright_ShowSplashScreen()
{
    gStartupWindow::Instance()->ShowModal();
}

} // namespace CopyrightModule
