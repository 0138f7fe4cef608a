#include "gBrackenfoldLanguageStrings.h"

#include "Settings.h"

#include "platform/files/Localization.h"

using platform::String;

namespace gBrackenfoldLanguageStrings {

namespace {
String lookup(const char *name, const String &defaultText)
{
    return platform::System::_GetLocalizedString(String("gBrackenfoldLanguageStrings.") + name,
                                                 platform::DefineEncoding(defaultText, platform::Encodings::UTF8));
}
} // namespace

#define BKF_TEXT(NAME, DEFAULT)                                                                                        \
    String NAME()                                                                                                      \
    {                                                                                                                  \
        return lookup(#NAME, DEFAULT);                                                                                 \
    }

BKF_TEXT(kCaption_Cancel, "Cancel")
BKF_TEXT(kCaption_File, "File")
BKF_TEXT(kCaption_Quit, "Quit")
BKF_TEXT(kCaption_Close, "Close")
BKF_TEXT(kCaption_Save, "Save")
BKF_TEXT(kCaption_Cut, "Cut")
BKF_TEXT(kCaption_Copy, "Copy")
BKF_TEXT(kCaption_Paste, "Paste")
BKF_TEXT(kCaption_Clear, "Clear")
BKF_TEXT(kCaption_TotalSize, "Total Size")
BKF_TEXT(kCaption_FreeSpace, "Free Space")
BKF_TEXT(kCaption_OK, "OK")
BKF_TEXT(kCaption_Edit, "Edit")
BKF_TEXT(kText_BrackenfoldCopyright, Settings::kCopyrightLine)
BKF_TEXT(kCaption_Undo, "Undo")
BKF_TEXT(kCaption_About, "About #kApplication_Name")
BKF_TEXT(kCaption_GB, "GB")
BKF_TEXT(kCaption_MB, "MB")
BKF_TEXT(kCaption_KB, "KB")
BKF_TEXT(kCaption_Bytes, "Bytes")
BKF_TEXT(kCaption_DisableWebCheck, "Disable Web Check")
BKF_TEXT(kCaption_BrackenfoldURL, Settings::kMakerWebAddress)
BKF_TEXT(kCaption_Launching, "Launching")
BKF_TEXT(kCaption_Launch, "Launch")
BKF_TEXT(kText_QuittingWillRestart,
         "Quitting this application will close all other programs and restart your computer. Are you sure you "
         "wish to continue ?")

#undef BKF_TEXT

} // namespace gBrackenfoldLanguageStrings
