/*
 * Builds the sheet shown while an item starts: a caption, a line for the item's name, a canvas for
 * its icon and a timer that closes the sheet. CreateControls makes these with placeholder content,
 * and the launching code fills in the name and the backdrop once the sheet is shown.
 */
#include "Window2.h"

#include "shared/gBrackenfoldLanguageStrings.h"

using namespace platform;

Ref<Window2> Window2::Instance()
{
    return _ImplicitInstance<Window2>();
}

void Window2::Layout()
{
    Title("Untitled");
    WindowLayout layout;
    layout.frame = WindowFrame::Sheet;
    layout.placement = WindowPlacement::Default;
    layout.width = 300;
    layout.height = 200;
    layout.minWidth = 64;
    layout.minHeight = 64;
    layout.maxWidth = 32000;
    layout.maxHeight = 32000;
    layout.resizable = false;
    layout.closeBox = true;
    layout.minimizeBox = true;
    layout.maximizeBox = false;
    _ApplyLayout(layout);
}

void Window2::CreateControls()
{
    _CreateControls0();
}

void Window2::_CreateControls0()
{
    StaticText1 = Ref<StaticText>::make();
    StaticText1->Constructor();
    StaticText1->Name("StaticText1");
    _AddControl(StaticText1);
    StaticText1->Text(gBrackenfoldLanguageStrings::kCaption_Launching());
    StaticText1->TextUnit(0);
    StaticText1->_SetBounds(20, 150, 260, 20);
    StaticText1->_SetLocks(false, false, false, false);
    StaticText1->TextFont("SmallSystem");
    StaticText1->TextSize(0);
    StaticText1->TextAlign(StaticText::AlignCenter);
    StaticText1->TextColor(RGB(0, 0, 0));
    StaticText1->Multiline(false);
    StaticText1->TabIndex(0);

    StaticText2 = Ref<StaticText>::make();
    StaticText2->Constructor();
    StaticText2->Name("StaticText2");
    _AddControl(StaticText2);
    StaticText2->TextUnit(0);
    StaticText2->_SetBounds(20, 170, 260, 20);
    StaticText2->_SetLocks(false, false, false, false);
    // A blank stands here until LaunchApp sets the display name.
    StaticText2->Text(" ");
    StaticText2->TextFont("SmallSystem");
    StaticText2->TextSize(0);
    StaticText2->TextAlign(StaticText::AlignCenter);
    StaticText2->TextColor(RGB(0, 0, 0));
    StaticText2->Multiline(false);
    StaticText2->TabIndex(1);

    Canvas1 = Ref<Canvas>::make();
    Canvas1->Constructor();
    Canvas1->Name("Canvas1");
    _AddControl(Canvas1);
    // Centred across the sheet's 300: (300 - 128) / 2 = 86. The sides match the 128 by 128 picture
    // LaunchApp sets as backdrop, which is drawn unscaled.
    Canvas1->_SetBounds(86, 10, 128, 128);
    Canvas1->_SetLocks(false, false, false, false);
    Canvas1->TabIndex(2);

    Timer1 = Ref<Timer>::make();
    Timer1->Constructor();
    Timer1->Name("Timer1");
    _AddControl(Timer1);
    Timer1->Period(1000);
    Timer1->Mode(Timer::ModeMultiple);
    // Setting the mode has already started the timer, but a timeout is delivered by the event
    // loop, so the action is in place before the first one.
    Timer1->Action = [this] { Timer1_Action(); };
}

void Window2::Timer1_Action()
{
    // The timer would repeat, but its first action already closes the sheet.
    Close();
}
