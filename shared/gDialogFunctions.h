#pragma once

#include "platform/core/String.h"

/// The message dialog, the one way the launcher asks the user something.
namespace gDialogFunctions {

/// Shows message in a new modal dialog whose right, default button is captioned button1 and whose
/// left, cancel button is captioned button2; there is no left button when button2 equals the text
/// of kCaption_OK. Returns once the dialog has closed: true for the right button, Return or Enter,
/// false for the left button, Escape or File > Close.
bool Global_Dialog(const platform::String &message, const platform::String &button1, const platform::String &button2);
/// The same with the single button kCaption_OK.
bool Global_Dialog(const platform::String &message);

} // namespace gDialogFunctions
