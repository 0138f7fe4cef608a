#pragma once

// Private to the platform: where the key presses of the launcher's windows go, and the input a
// window holds back while a sheet hangs from it.

#include "platform/ui/Window.h"

class QKeyEvent;

namespace platform {

/// Routes a key press of a window of ours: menu shortcuts, default and cancel buttons, KeyDown.
/// True when the key was taken.
bool routeKey(Window::Impl *owner, QKeyEvent *event);
/// Routes a menu shortcut pressed where no window of ours has the focus (the menu bar's own window).
bool routeMenuShortcut(QKeyEvent *event);

} // namespace platform
