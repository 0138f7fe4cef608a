#pragma once

#include "platform/Platform.h"

/// The start-up window, which is also the About box: the application's picture between two
/// badges, its name, its version and the maker's copyright line. It closes itself 3000 ms after
/// it was made, or at once on a key, a click, its close box or File > Close. Control and Shift held
/// while it opens bring up a Save dialog 1000 ms later, whose answer is not used.
class gStartupWindow final : public platform::SharedWindow<gStartupWindow> {
public:
    static constexpr const char *kClassName = "gStartupWindow";

    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    void Canvas1_Paint(const platform::GraphicsRef &g);
    void Timer1_Action();
    void Timer2_Action();
    void Canvas2_Paint(const platform::GraphicsRef &g);
    void Canvas3_Open();
    void Canvas3_Paint(const platform::GraphicsRef &g);
    void AddMenuHandlers(platform::Window &w) override;
    bool Event_KeyDown(const platform::String &key) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;
    bool _FileClose_Action();

    platform::Ref<platform::Canvas> Canvas1;
    platform::Ref<platform::StaticText> StaticText1;
    platform::Ref<platform::StaticText> StaticText2;
    platform::Ref<platform::StaticText> StaticText3;
    platform::Ref<platform::Timer> Timer1;
    platform::Ref<platform::Timer> Timer2;
    platform::Ref<platform::Canvas> Canvas2;
    platform::Ref<platform::Canvas> Canvas3;
};
