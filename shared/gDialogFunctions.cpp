#include "gDialogFunctions.h"

#include "gBrackenfoldLanguageStrings.h"
#include "gDialogWindow.h"

#include "platform/Platform.h"

#include <cmath>

using namespace platform;

namespace gDialogFunctions {

bool Global_Dialog(const String &message, const String &button1, const String &button2)
{
    // Measured in the message label's font; the label is 280 wide and each line takes 20 pixels.
    PictureRef measure = NewPicture(300, 205, 32);
    GraphicsRef g = measure->Graphics();
    g->TextFont("SmallSystem");
    g->TextSize(0);
    const double w = g->StringWidth(message);
    // A message 600 pixels wide gives ceil(600 / 280) = 3 lines.
    const double n = std::ceil(w / 280.0);
    const std::int32_t h = ToInt32(220.0 + n * 20.0);

    Ref<gDialogWindow> dialog = Window::New<gDialogWindow>();
    dialog->Constructor(message, h, button1, button2);
    return dialog->result;
}

bool Global_Dialog(const String &message)
{
    return Global_Dialog(message, gBrackenfoldLanguageStrings::kCaption_OK(),
                         gBrackenfoldLanguageStrings::kCaption_OK());
}

} // namespace gDialogFunctions
