#include "CopyrightModule.h"

namespace CopyrightModule {

void Copyright_ShowSplashScreen()
{
}

} // namespace CopyrightModule
