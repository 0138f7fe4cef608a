#include "Window1.h"

#include "shared/Menu.h"
#include "shared/Globals.h"
#include "shared/gBrackenfoldLanguageStrings.h"

using namespace platform;

void Window1::Layout()
{
    Title(Globals::kApplication_Name());
    MenuBar(Menu::Instance());
    // One line per row of the window's table.
    // clang-format off
    ApplyLayout({.frame = WindowFrame::TexturedDocument,
                 .width = 530, .height = 500, .minWidth = 530, .minHeight = 200,
                 .resizable = true, .maximizeBox = true, .placement = WindowPlacement::MainScreen});
    // clang-format on
}

void Window1::CreateControls()
{
    _CreateControls0();
}

void Window1::_CreateControls0()
{
    constexpr ControlLocks kAll{.left = true, .top = true, .right = true, .bottom = true};
    constexpr ControlLocks kBottomStrip{.left = true, .right = true, .bottom = true};

    ListBox1 = AddControl<Listbox>("ListBox1", {0, 0, 530, 380}, kAll);
    SetTextStyle(*ListBox1, {});
    ListBox1->DefaultRowHeight(100);
    ListBox1->TabIndex(0);
    ListBox1->CellTextPaint = [this](const GraphicsRef &g, int row, int column, int x, int y) {
        return ListBox1_CellTextPaint(g, row, column, x, y);
    };
    ListBox1->CellBackgroundPaint = [this](const GraphicsRef &g, int row, int column) {
        return ListBox1_CellBackgroundPaint(g, row, column);
    };
    ListBox1->DoubleClick = [this] { ListBox1_DoubleClick(); };

    Canvas1 = AddControl<Canvas>("Canvas1", {0, 472, 530, 28}, kBottomStrip);
    Canvas1->TabIndex(1);
    Canvas1->Paint = [this](const GraphicsRef &g) { Canvas1_Paint(g); };

    Canvas2 = AddControl<Canvas>("Canvas2", {0, 380, 530, 50}, kBottomStrip);
    Canvas2->TabIndex(2);
    Canvas2->Paint = [this](const GraphicsRef &g) { Canvas2_Paint(g); };
    Canvas2->MouseDown = [this](int x, int y) { return Canvas2_MouseDown(x, y); };
    Canvas2->MouseUp = [this](int x, int y) { Canvas2_MouseUp(x, y); };

    PushButton1 = AddControl<PushButton>("PushButton1", {165, 440, 200, 20}, kBottomStrip, [](PushButton &b) {
        b.Caption(gBrackenfoldLanguageStrings::kCaption_Launch());
    });
    SetTextStyle(*PushButton1, {});
    PushButton1->Default(true);
    PushButton1->Cancel(false);
    PushButton1->TabIndex(3);
    PushButton1->Action = [this] { PushButton1_Action(); };
}

void Window1::Event_Activate()
{
    // Rows and apps are emptied together, before the early return below, so a missing folder
    // leaves both empty rather than showing old entries.
    ListBox1->DeleteAllRows();
    apps.RemoveAll();
    FolderItemRef folder = ApplicationsFolder(-32768);
    if (!folder || !folder->Exists() || !(folder->Count() > 1))
        return;
    // Items are numbered from 1. Count() is read again on each pass, so the bound follows a folder
    // that changes during the loop.
    for (std::int32_t i = 1; i <= folder->Count(); ++i) {
        // An entry that went away while the list was being built gives no item and is skipped.
        if (FolderItemRef entry = folder->Item(i)) {
            const String name = entry->Name();
            const bool qualifies = RightB(name, 4) == ".app" || entry->MacType() == "APPL";
            // The launcher leaves itself out by bundle name alone, so this text must follow any
            // renaming of the bundle.
            if (qualifies && !(name == "BKF Launcher.app")) {
                // Both grow in the same step; adding to only one would shift every later row
                // against its item.
                apps.Append(entry);
                ListBox1->AddRow("");
            }
        }
        // Lets pending events run between entries, so handlers can meet a partly filled list.
        DoEvents();
    }
    if (ListBox1->ListCount() > 0)
        ListBox1->ListIndex(0);
}

bool Window1::ListBox1_CellBackgroundPaint(const GraphicsRef &g, int row, int column)
{
    (void)column;
    // Rows 0, 2, 4 and so on get the grey band; odd rows are left untouched.
    if (row % 2 == 0) {
        g->ForeColor(RGB(230, 230, 230));
        g->FillRect(0, 0, g->Width(), g->Height());
    }
    return false;
}
