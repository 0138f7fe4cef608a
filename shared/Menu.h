#pragma once

// The application's menu bar.

#include "platform/ui/MenuItem.h"

/// The launcher's menu bar: the File menu, then the Edit menu. One shared instance, which the
/// application and the main window both show.
class Menu final : public platform::MenuBar {
public:
    /// The shared instance, built on the first call.
    static platform::Ref<Menu> Instance();
    /// Lets go of the shared instance (at the end of the program).
    static void Release();

    void Constructor() override;
    void Untitled1();
    void Untitled2();
};
