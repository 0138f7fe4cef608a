#include "gDialogWindow.h"

#include "Globals.h"
#include "Pictures.h"
#include "gBrackenfoldLanguageStrings.h"

using namespace platform;
namespace S = gBrackenfoldLanguageStrings;

void gDialogWindow::Layout()
{
    Title(Globals::kApplication_Name());
    // One line per row of the window's table.
    // clang-format off
    ApplyLayout({.frame = WindowFrame::MovableModal,
                 .width = 300, .height = 220, .minWidth = 300, .minHeight = 205,
                 .closeBox = false, .placement = WindowPlacement::ParentScreen, .background = RGB(255, 255, 255)});
    // clang-format on
}

void gDialogWindow::CreateControls()
{
    _CreateControls0();
}

void gDialogWindow::_CreateControls0()
{
    StaticText1 = AddControl<StaticText>("StaticText1", {10, 145, 280, 25},
                                         {.left = true, .top = true, .right = true, .bottom = true});
    SetTextStyle(*StaticText1, {.multiline = true});
    StaticText1->Text("");
    StaticText1->TabIndex(0);

    Canvas1 = AddControl<Canvas>("Canvas1", {86, 9, 128, 128}, {});
    Canvas1->TabIndex(1);
    Canvas1->Paint = [this](const GraphicsRef &g) { Canvas1_Paint(g); };

    // The two members of PushButton3: the right (default) button, then the left (cancel) one.
    struct Member {
        int index;
        int left;
        String caption;
        int tabIndex;
    };
    for (const Member &m : {Member{1, 160, S::kCaption_OK(), 2}, Member{0, 10, S::kCaption_Cancel(), 3}}) {
        auto button =
            AddControl<gDialogWindow_PushButton3>("PushButton3", {m.left, 175, 130, 30}, {.bottom = true}, {}, m.index);
        SetTextStyle(*button, {});
        button->Caption(m.caption);
        button->Default(m.index == 1);
        button->Cancel(m.index == 0);
        button->TabIndex(m.tabIndex);
        const int index = m.index;
        button->Action = [this, index] { PushButton3_Action(index); };
        PushButton3[static_cast<std::size_t>(m.index)] = button;
    }
}

void gDialogWindow::Canvas1_Paint(const GraphicsRef &g)
{
    PictureRef p = NewPicture(Canvas1->Width(), Canvas1->Height(), 32);
    PictureRef mask = iconactionmask();
    // Mask and icon are each scaled from their own full size to the canvas, so they line up even
    // if their sizes differ.
    p->Mask(true)->Graphics()->DrawPicture(mask, 0, 0, p->Width(), p->Height(), 0, 0, mask->Width(), mask->Height());
    PictureRef icon = iconaction();
    p->Graphics()->DrawPicture(icon, 0, 0, p->Width(), p->Height(), 0, 0, icon->Width(), icon->Height());
    g->DrawPicture(p, 0, 0);
}

void gDialogWindow::PushButton3_Action(int index)
{
    result = index == 1;
    Close();
}

void gDialogWindow::AddMenuHandlers(Window &w)
{
    (void)w;
    _AddMenuHandler("FileClose", [this] { return _FileClose_Action(); });
}

void gDialogWindow::Event_Deactivate()
{
    Show();
}

bool gDialogWindow::Event_KeyDown(const String &key)
{
    // 13 is Return and 3 is Enter on the keypad; 27 below is Escape.
    if (key == Chr(13) || key == Chr(3)) {
        result = true;
        Close();
    } else if (key == Chr(27)) {
        result = false;
        Close();
    }
    return false;
}

void gDialogWindow::Event_Resized()
{
    // The canvas has no locks, so it is centred by hand: at width 300 this gives 150 - 64 = 86,
    // where it was made.
    Canvas1->Left(ToInt32(Width() / 2.0 - Canvas1->Width() / 2.0));
}

void gDialogWindow::Event_Resizing()
{
    Canvas1->Left(ToInt32(Width() / 2.0 - Canvas1->Width() / 2.0));
}

bool gDialogWindow::_FileClose_Action()
{
    // result is left alone, so closing from the menu counts as the cancel answer.
    Close();
    return false;
}

void gDialogWindow::Constructor(const String &message, std::int32_t height, const String &button1,
                                const String &button2)
{
    const Ref<gDialogWindow_PushButton3> &left = PushButton3[0];
    // The comparison is on the translated text, so a caller who wants two buttons must word the
    // second differently from OK.
    const bool twoButtons = !(button2 == S::kCaption_OK());
    left->Enabled(twoButtons);
    left->Visible(twoButtons);
    if (twoButtons)
        left->Caption(button2);
    PushButton3[1]->Caption(button1);
    StaticText1->Text(message);
    Height(height);
    // Everything has to be in place by now, since this call does not return until the dialog has
    // closed.
    ShowModal();
}
