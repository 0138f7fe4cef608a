#include "Window1.h"

#include "shared/gBrackenfoldLanguageStrings.h"
#include "shared/gDialogFunctions.h"

using namespace platform;
namespace S = gBrackenfoldLanguageStrings;

void Window1::AddMenuHandlers(Window &w)
{
    (void)w;
    _AddMenuHandler("FileClose", [this] { return _FileClose_Action(); });
}

bool Window1::Event_CancelClose(bool appQuitting)
{
    // A close and a quit get the same question.
    (void)appQuitting;
    const bool answer =
        gDialogFunctions::Global_Dialog(S::kText_QuittingWillRestart(), S::kCaption_OK(), S::kCaption_Cancel());
    return !answer;
}

bool Window1::_FileClose_Action()
{
    try {
        Close();
    } catch (...) {
        // Whatever went wrong while closing leaves the window as the close left it.
    }
    return false;
}
