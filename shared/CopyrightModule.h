#pragma once

namespace CopyrightModule {

/// Shows the start-up window modally; returns once it has closed.
void Copyright_ShowSplashScreen();

} // namespace CopyrightModule
