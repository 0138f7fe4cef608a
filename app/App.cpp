#include "App.h"

#include "shared/Menu.h"

#include "launcher/Window1.h"
#include "launcher/Window2.h"
#include "shared/CopyrightModule.h"
#include "shared/Pictures.h"
#include "shared/gBrackenfoldGlobals1.h"

using namespace platform;

void App::Event_Open()
{
    try {
        buttonicon()->Mask(true)->Graphics()->DrawPicture(buttoniconmask(), 0, 0);
        gBrackenfoldGlobals1::Global_Initialise();
        Window1::Instance()->Show();
    } catch (...) {
        // Start-up stops where it failed; the application runs on with its menu bar.
    }
}

void App::Event_Deactivate()
{
    // Only an open launch sheet is closed; the accessor would make one.
    if (WindowRef sheet = _GetImplicitWindow(Window2::kClassName))
        sheet->Close();
}

bool App::_AppleAbout_Action()
{
    CopyrightModule::Copyright_ShowSplashScreen();
    return false;
}

void StartupRoutine()
{
    auto app = Ref<App>::make();
    app->MenuBar(Menu::Instance());
    _RuntimeRegisterAppObject(app);
    App *raw = app.get();
    app->_AddMenuHandler("AppleAbout", [raw] { return raw->_AppleAbout_Action(); });
}

void ReleaseModuleObjects()
{
    Menu::Release();
    gBrackenfoldGlobals1::Global_Release();
}
