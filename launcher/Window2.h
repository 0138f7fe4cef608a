#pragma once

#include "platform/Platform.h"

/// The launch sheet: "Launching", the application's name and its icon, shown on the main window
/// while an application starts. It closes itself at its timer's first action.
class Window2 final : public platform::SharedWindow<Window2> {
public:
    static constexpr const char *kClassName = "Window2";

    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    void Timer1_Action();

    platform::Ref<platform::StaticText> StaticText1;
    platform::Ref<platform::StaticText> StaticText2;
    platform::Ref<platform::Canvas> Canvas1;
    platform::Ref<platform::Timer> Timer1;
};
