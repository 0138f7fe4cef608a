#pragma once

#include "platform/Platform.h"

/// The launcher's main window: the list of applications, the banner, the Launch button and the
/// copyright strip. Row i of ListBox1 shows element i of apps.
class Window1 final : public platform::SharedWindow<Window1> {
public:
    static constexpr const char *kClassName = "Window1";

    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    bool ListBox1_CellTextPaint(const platform::GraphicsRef &g, int row, int column, int x, int y);
    bool ListBox1_CellBackgroundPaint(const platform::GraphicsRef &g, int row, int column);
    void ListBox1_DoubleClick();
    void Canvas1_Paint(const platform::GraphicsRef &g);
    void Canvas2_Paint(const platform::GraphicsRef &g);
    bool Canvas2_MouseDown(int x, int y);
    void Canvas2_MouseUp(int x, int y);
    void PushButton1_Action();
    void AddMenuHandlers(platform::Window &w) override;
    void Event_Activate() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Open() override;
    bool _FileClose_Action();
    void LaunchApp();

    platform::Array<platform::FolderItemRef> apps;

    platform::Ref<platform::Listbox> ListBox1;
    platform::Ref<platform::Canvas> Canvas1;
    platform::Ref<platform::Canvas> Canvas2;
    platform::Ref<platform::PushButton> PushButton1;
};
