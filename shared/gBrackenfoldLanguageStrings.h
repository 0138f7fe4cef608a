#pragma once

#include "platform/core/String.h"

/// The localisable texts of the launcher. Each accessor looks its text up afresh at every call,
/// under the key "gBrackenfoldLanguageStrings." followed by its name, and falls back on the
/// English default.
namespace gBrackenfoldLanguageStrings {

platform::String kCaption_Cancel();
platform::String kCaption_File();
platform::String kCaption_Quit();
platform::String kCaption_Close();
platform::String kCaption_Save();
platform::String kCaption_Cut();
platform::String kCaption_Copy();
platform::String kCaption_Paste();
platform::String kCaption_Clear();
platform::String kCaption_TotalSize();
platform::String kCaption_FreeSpace();
platform::String kCaption_OK();
platform::String kCaption_Edit();
platform::String kText_BrackenfoldCopyright();
platform::String kCaption_Undo();
platform::String kCaption_About();
platform::String kCaption_GB();
platform::String kCaption_MB();
platform::String kCaption_KB();
platform::String kCaption_Bytes();
platform::String kCaption_DisableWebCheck();
platform::String kCaption_BrackenfoldURL();
platform::String kCaption_Launching();
platform::String kCaption_Launch();
platform::String kText_QuittingWillRestart();

} // namespace gBrackenfoldLanguageStrings
