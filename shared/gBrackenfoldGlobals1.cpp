#include "gBrackenfoldGlobals1.h"

#include "CopyrightModule.h"
#include "Globals.h"
#include "gBrackenfoldLanguageStrings.h"

#include "platform/ui/Application.h"

using namespace platform;

namespace gBrackenfoldGlobals1 {

String cr;
String colon;
String space;

String Str_MakeUTF(const String &text)
{
    return DefineEncoding(text, Encodings::UTF8);
}

void Global_Initialise()
{
    colon = Str_MakeUTF(" : ");
    space = Str_MakeUTF(" ");
    cr = Str_MakeUTF(Chr(13));

    MenuItemRef about = CurrentApp()->MenuBar()->_Lookup("AppleAbout");
    about->Text(
        ReplaceAll(gBrackenfoldLanguageStrings::kCaption_About(), "#kApplication_Name", Globals::kApplication_Name()));

    CopyrightModule::Copyright_ShowSplashScreen();
}

void Global_Release()
{
    cr = String();
    colon = String();
    space = String();
}

} // namespace gBrackenfoldGlobals1
