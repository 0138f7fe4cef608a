#include "Window2.h"

#include "shared/gBrackenfoldLanguageStrings.h"

using namespace platform;

void Window2::Layout()
{
    Title("Untitled");
    ApplyLayout({.frame = WindowFrame::Sheet, .width = 300, .height = 200});
}

void Window2::CreateControls()
{
    _CreateControls0();
}

void Window2::_CreateControls0()
{
    StaticText1 = AddControl<StaticText>("StaticText1", {20, 150, 260, 20}, {}, [](StaticText &t) {
        t.Text(gBrackenfoldLanguageStrings::kCaption_Launching());
    });
    SetTextStyle(*StaticText1, {});
    StaticText1->TabIndex(0);

    StaticText2 = AddControl<StaticText>("StaticText2", {20, 170, 260, 20}, {});
    StaticText2->Text(" ");
    SetTextStyle(*StaticText2, {});
    StaticText2->TabIndex(1);

    Canvas1 = AddControl<Canvas>("Canvas1", {86, 10, 128, 128}, {});
    Canvas1->TabIndex(2);

    Timer1 = AddControl<Timer>("Timer1");
    Timer1->Period(1000);
    Timer1->Mode(Timer::ModeMultiple);
    Timer1->Action = [this] { Timer1_Action(); };
}

void Window2::Timer1_Action()
{
    // The timer would repeat, but its first action already closes the sheet.
    Close();
}
