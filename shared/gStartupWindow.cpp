#include "gStartupWindow.h"

#include "Globals.h"
#include "Pictures.h"
#include "gBrackenfoldGlobals1.h"
#include "gBrackenfoldLanguageStrings.h"

#include "platform/ui/SaveAsDialog.h"

using namespace platform;
namespace S = gBrackenfoldLanguageStrings;

void gStartupWindow::Layout()
{
    Title(Globals::kApplication_Name());
    // One line per row of the window's table.
    // clang-format off
    ApplyLayout({.frame = WindowFrame::MovableModal,
                 .width = 600, .height = 250, .minWidth = 600, .minHeight = 250,
                 .placement = WindowPlacement::MainScreen, .background = RGB(255, 255, 255)});
    // clang-format on
}

void gStartupWindow::CreateControls()
{
    _CreateControls0();
}

void gStartupWindow::_CreateControls0()
{
    // A label's text goes before its layout where the layout carries none.
    const auto text = [](const String &t) { return [t](StaticText &label) { label.Text(t); }; };

    Canvas1 = AddControl<Canvas>("Canvas1", {236, 36, 128, 128}, {});
    Canvas1->Paint = [this](const GraphicsRef &g) { Canvas1_Paint(g); };

    StaticText1 = AddControl<StaticText>("StaticText1", {0, 168, 600, 20}, {}, text(Globals::kApplication_Name()));
    SetTextStyle(*StaticText1, {.bold = true});

    StaticText2 = AddControl<StaticText>("StaticText2", {0, 183, 600, 20}, {});
    SetTextStyle(*StaticText2, {});
    StaticText2->Text("1.6");

    StaticText3 = AddControl<StaticText>("StaticText3", {0, 220, 600, 20}, {}, text(S::kText_BrackenfoldCopyright()));
    SetTextStyle(*StaticText3, {});

    Timer1 = AddControl<Timer>("Timer1");
    Timer1->Period(3000);
    Timer1->Mode(Timer::ModeSingle);
    Timer1->Action = [this] { Timer1_Action(); };

    Timer2 = AddControl<Timer>("Timer2");
    Timer2->Mode(Timer::ModeOff);
    Timer2->Period(1000);
    Timer2->Action = [this] { Timer2_Action(); };

    Canvas2 = AddControl<Canvas>("Canvas2", {10, 36, 95, 128}, {});
    Canvas2->Paint = [this](const GraphicsRef &g) { Canvas2_Paint(g); };

    Canvas3 = AddControl<Canvas>("Canvas3", {496, 36, 95, 128}, {});
    Canvas3->Open = [this] { Canvas3_Open(); };
    Canvas3->Paint = [this](const GraphicsRef &g) { Canvas3_Paint(g); };
}

void gStartupWindow::Canvas1_Paint(const GraphicsRef &g)
{
    PictureRef icon = buttonicon();
    // Nothing is scaled here: the picture takes the icon's size and the mask is drawn at its own,
    // so the two must be equally large for the edges to match.
    PictureRef p = NewPicture(icon->Width(), icon->Height(), 32);
    p->Mask(true)->Graphics()->DrawPicture(buttoniconmask(), 0, 0);
    p->Graphics()->DrawPicture(icon, 0, 0);
    g->DrawPicture(p, 0, 0);
}

void gStartupWindow::Timer1_Action()
{
    Close();
}

void gStartupWindow::Timer2_Action()
{
    // The folder only presets where the dialog starts; the user can move elsewhere. The handler
    // then waits in ShowModal until the dialog is answered.
    FolderItemRef folder = gBrackenfoldGlobals1::FS_GetOutputDefaultFolder();
    auto dialog = Ref<SaveAsDialog>::make();
    dialog->ActionButtonCaption(S::kCaption_Save());
    dialog->CancelButtonCaption(S::kCaption_Cancel());
    dialog->Filter("text/plain");
    dialog->InitialDirectory(folder);
    dialog->SuggestedFileName(Globals::kApplication_Name() + " Logs");
    // The answer is not used: no log is written.
    (void)dialog->ShowModal();
}

void gStartupWindow::Canvas2_Paint(const GraphicsRef &g)
{
    g->DrawPicture(iconmac(), 0, 0);
}

void gStartupWindow::Canvas3_Open()
{
    Canvas3->Visible(true);
}

void gStartupWindow::Canvas3_Paint(const GraphicsRef &g)
{
    g->DrawPicture(iconuniversal(), 0, 0);
}

void gStartupWindow::AddMenuHandlers(Window &w)
{
    (void)w;
    _AddMenuHandler("FileClose", [this] { return _FileClose_Action(); });
}

bool gStartupWindow::Event_KeyDown(const String &key)
{
    (void)key;
    // The key itself makes no difference, so Escape, Return and letters all close the window.
    Close();
    return false;
}

bool gStartupWindow::Event_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    // The position is ignored: a press that reaches the window closes it wherever it lands.
    Close();
    return false;
}

void gStartupWindow::Event_Open()
{
    // Shift is asked for only when Control is down, and both are read at this one moment, so
    // pressing them after the window has opened has no effect.
    bool gesture = false;
    if (Keyboard::AsyncControlKey())
        gesture = Keyboard::AsyncShiftKey();
    if (gesture)
        Timer2->Mode(Timer::ModeSingle);
    // The text was already set when the label was made; looking it up again here shows it in the
    // language in force at opening.
    StaticText3->Text(S::kText_BrackenfoldCopyright());
}

bool gStartupWindow::_FileClose_Action()
{
    Close();
    return false;
}
