#pragma once

// The application object, the event loop, the keyboard state, and the start and end of the platform.

#include "platform/ui/MenuItem.h"
#include "platform/core/Ref.h"
#include "platform/core/String.h"

#include <functional>

namespace platform {

/// The application object: receives the application's events and its application-wide menu
/// handlers. Exactly one is registered with _RuntimeRegisterAppObject.
class Application : public std::enable_shared_from_this<Application> {
public:
    virtual ~Application();

    /// Raised once, when the event loop starts, before any window exists.
    virtual void Event_Open() {}
    /// Raised when the application stops being the active application.
    virtual void Event_Deactivate() {}
    /// Raised when the application becomes the active application again.
    virtual void Event_Activate() {}

    MenuBarRef MenuBar() const { return m_menuBar; }
    void MenuBar(const MenuBarRef &bar);

    /// Registers an application-wide handler for the menu item of that name.
    void _AddMenuHandler(const String &itemName, std::function<bool()> handler);
    /// The application-wide handler for an item name, or an empty function.
    std::function<bool()> MenuHandler(const String &itemName) const;

private:
    MenuBarRef m_menuBar;
    std::vector<std::pair<String, std::function<bool()>>> m_menuHandlers;
};
using ApplicationRef = Ref<Application>;

/// Sets the platform up (call first, from main), keeping the arguments of the program.
void RuntimeStart(int &argc, char **argv);
/// Initialises the application framework and runs the start-up routine.
void _RunFrameworkInitialization(const std::function<void()> &routine);
/// Makes the object the one that receives the application's events.
void _RuntimeRegisterAppObject(const ApplicationRef &app);
/// The registered application object, or none.
ApplicationRef CurrentApp();
/// Runs the event loop: raises the application's Open event, then serves events until the
/// application quits. Returns the exit status.
int _RuntimeRun();
/// Raises the application's Open event (the event loop does this once when it starts).
void RaiseApplicationOpen();

/// Yields to the platform: serves pending events and returns. A yield made while a paint handler
/// runs does nothing.
void DoEvents();

/// The platform's quit: asks each open window, front to back, whether it may close (its
/// cancel-close event with appQuitting true) and closes it; stops, with every window asked
/// before it closed, at the first refusal; when all have closed, ends the event loop, and every
/// ShowModal still waiting (or called later) raises EndException, so that the handlers that
/// waited in it run no further step. Returns false when a window refused.
bool Quit();

/// Hands a web address to the desktop, which opens it in the default browser.
void ShowURL(const String &url);

/// Runs a handler on behalf of the platform: whatever exception escapes it is unhandled; it is
/// reported on standard error and the application ends with a non-zero status. EndException (the
/// quit went through while the handler waited in ShowModal) only ends the handler.
void Dispatch(const std::function<void()> &handler);

namespace Keyboard {
/// The momentary state of the Control key.
bool AsyncControlKey();
/// The momentary state of the Shift key.
bool AsyncShiftKey();
} // namespace Keyboard

} // namespace platform

namespace platform {
/// Closes what is left of the windows and ends the platform (call last, from main).
void RuntimeFinish();
} // namespace platform
