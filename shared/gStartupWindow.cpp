#include "gStartupWindow.h"

#include "Globals.h"
#include "Pictures.h"
#include "gBrackenfoldGlobals1.h"
#include "gBrackenfoldLanguageStrings.h"

#include "platform/ui/SaveAsDialog.h"

using namespace platform;
namespace S = gBrackenfoldLanguageStrings;

Ref<gStartupWindow> gStartupWindow::Instance()
{
    return _ImplicitInstance<gStartupWindow>();
}

void gStartupWindow::Layout()
{
    Title(Globals::kApplication_Name());
    WindowLayout layout;
    layout.frame = WindowFrame::MovableModal;
    layout.placement = WindowPlacement::MainScreen;
    layout.width = 600;
    layout.height = 250;
    layout.minWidth = 600;
    layout.minHeight = 250;
    layout.resizable = false;
    layout.closeBox = true;
    layout.minimizeBox = true;
    layout.maximizeBox = false;
    layout.background = RGB(255, 255, 255);
    _ApplyLayout(layout);
}

void gStartupWindow::CreateControls()
{
    _CreateControls0();
}

namespace {

void centredLabel(StaticText &label, int top, bool bold)
{
    label.TextFont("SmallSystem");
    label.TextSize(0);
    label.Bold(bold);
    label.TextAlign(StaticText::AlignCenter);
    label.Multiline(false);
    label.TextColor(RGB(0, 0, 0));
    label._SetBounds(0, top, 600, 20);
    label._SetLocks(false, false, false, false);
}

Ref<Canvas> makeCanvas(Window &w, const char *name, int left, int top, int width, int height)
{
    auto canvas = Ref<Canvas>::make();
    canvas->Constructor();
    canvas->Name(name);
    w._AddControl(canvas);
    canvas->_SetBounds(left, top, width, height);
    canvas->_SetLocks(false, false, false, false);
    return canvas;
}

} // namespace

void gStartupWindow::_CreateControls0()
{
    Canvas1 = makeCanvas(*this, "Canvas1", 236, 36, 128, 128);
    Canvas1->Paint = [this](const GraphicsRef &g) { Canvas1_Paint(g); };

    StaticText1 = Ref<StaticText>::make();
    StaticText1->Constructor();
    StaticText1->Name("StaticText1");
    _AddControl(StaticText1);
    StaticText1->Text(Globals::kApplication_Name());
    StaticText1->TextUnit(0);
    centredLabel(*StaticText1, 168, true);

    StaticText2 = Ref<StaticText>::make();
    StaticText2->Constructor();
    StaticText2->Name("StaticText2");
    _AddControl(StaticText2);
    StaticText2->TextUnit(0);
    centredLabel(*StaticText2, 183, false);
    StaticText2->Text("1.6");

    StaticText3 = Ref<StaticText>::make();
    StaticText3->Constructor();
    StaticText3->Name("StaticText3");
    _AddControl(StaticText3);
    StaticText3->Text(S::kText_BrackenfoldCopyright());
    StaticText3->TextUnit(0);
    centredLabel(*StaticText3, 220, false);

    Timer1 = Ref<Timer>::make();
    Timer1->Constructor();
    Timer1->Name("Timer1");
    _AddControl(Timer1);
    Timer1->Period(3000);
    Timer1->Mode(Timer::ModeSingle);
    Timer1->Action = [this] { Timer1_Action(); };

    Timer2 = Ref<Timer>::make();
    Timer2->Constructor();
    Timer2->Name("Timer2");
    _AddControl(Timer2);
    Timer2->Mode(Timer::ModeOff);
    Timer2->Period(1000);
    Timer2->Action = [this] { Timer2_Action(); };

    Canvas2 = makeCanvas(*this, "Canvas2", 10, 36, 95, 128);
    Canvas2->Paint = [this](const GraphicsRef &g) { Canvas2_Paint(g); };

    Canvas3 = makeCanvas(*this, "Canvas3", 496, 36, 95, 128);
    Canvas3->Open = [this] { Canvas3_Open(); };
    Canvas3->Paint = [this](const GraphicsRef &g) { Canvas3_Paint(g); };
}

void gStartupWindow::Canvas1_Paint(const GraphicsRef &g)
{
    PictureRef icon = buttonicon();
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
    Close();
    return false;
}

bool gStartupWindow::Event_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    Close();
    return false;
}

void gStartupWindow::Event_Open()
{
    bool gesture = false;
    if (Keyboard::AsyncControlKey())
        gesture = Keyboard::AsyncShiftKey();
    if (gesture)
        Timer2->Mode(Timer::ModeSingle);
    StaticText3->Text(S::kText_BrackenfoldCopyright());
}

bool gStartupWindow::_FileClose_Action()
{
    Close();
    return false;
}
