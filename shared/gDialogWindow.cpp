/*
 * Builds a small modal box that asks one question and turns a click or a key into a bool. Layout
 * and CreateControls set up the window with provisional texts; Constructor relies on those
 * controls existing, fills in the message, captions and height, and then blocks in ShowModal. The
 * button and key handlers write result before they call Close, so the caller can read it as soon
 * as Constructor has returned.
 */
#include "gDialogWindow.h"

#include "Globals.h"
#include "Pictures.h"
#include "gBrackenfoldLanguageStrings.h"

using namespace platform;
namespace S = gBrackenfoldLanguageStrings;

gDialogWindow_PushButton3::gDialogWindow_PushButton3(int index)
{
    Index(index);
    Constructor();
}

void gDialogWindow::Layout()
{
    Title(Globals::kApplication_Name());
    WindowLayout layout;
    layout.frame = WindowFrame::MovableModal;
    layout.placement = WindowPlacement::ParentScreen;
    layout.width = 300;
    layout.height = 220;
    layout.minWidth = 300;
    layout.minHeight = 205;
    layout.maxWidth = 32000;
    layout.maxHeight = 32000;
    layout.resizable = false;
    layout.closeBox = false;
    layout.minimizeBox = true;
    layout.maximizeBox = false;
    layout.background = RGB(255, 255, 255);
    _ApplyLayout(layout);
}

void gDialogWindow::CreateControls()
{
    _CreateControls0();
}

void gDialogWindow::_CreateControls0()
{
    StaticText1 = Ref<StaticText>::make();
    StaticText1->Constructor();
    StaticText1->Name("StaticText1");
    _AddControl(StaticText1);
    StaticText1->TextUnit(0);
    StaticText1->_SetBounds(10, 145, 280, 25);
    // With all four locks on, the label stretches with the height Constructor sets: a window of
    // 280 instead of 220 makes it 85 tall, room for three lines of 20.
    StaticText1->_SetLocks(true, true, true, true);
    StaticText1->TextFont("SmallSystem");
    StaticText1->TextSize(0);
    StaticText1->TextAlign(StaticText::AlignCenter);
    StaticText1->Multiline(true);
    StaticText1->TextColor(RGB(0, 0, 0));
    StaticText1->Text("");
    StaticText1->TabIndex(0);

    Canvas1 = Ref<Canvas>::make();
    Canvas1->Constructor();
    Canvas1->Name("Canvas1");
    _AddControl(Canvas1);
    Canvas1->_SetBounds(86, 9, 128, 128);
    Canvas1->_SetLocks(false, false, false, false);
    Canvas1->TabIndex(1);
    Canvas1->Paint = [this](const GraphicsRef &g) { Canvas1_Paint(g); };

    struct Member {
        int index;
        int left;
        String caption;
        int tabIndex;
    };
    // Both captions are provisional; Constructor replaces them, except that a hidden left button
    // keeps its own.
    for (const Member &m : {Member{1, 160, S::kCaption_OK(), 2}, Member{0, 10, S::kCaption_Cancel(), 3}}) {
        auto button = Ref<gDialogWindow_PushButton3>::make(m.index);
        button->Name("PushButton3");
        _AddControl(button);
        button->TextUnit(0);
        button->_SetBounds(m.left, 175, 130, 30);
        button->_SetLocks(false, false, false, true);
        button->TextFont("SmallSystem");
        button->TextSize(0);
        button->Caption(m.caption);
        button->Default(m.index == 1);
        button->Cancel(m.index == 0);
        button->TabIndex(m.tabIndex);
        // Copied by value, because m is gone by the time the button is pressed.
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
