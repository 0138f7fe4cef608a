#include "platform/TestSeams.h"

#include "platform/ui/Application.h"
#include "platform/qt/Seams.h"
#include "platform/qt/Widgets.h"

namespace platform::seams {

namespace current {
std::optional<std::string> bundleResourcesFolder;
ShellRunner shellRunner;
ProcessStarter processStarter;
UrlOpener urlOpener;
VolumeSizeProvider volumeSizeProvider;
double timerScale = 1.0;
std::optional<ModifierKeys> modifierKeys;
std::optional<std::string> language;
UnhandledExceptionHandler unhandledExceptionHandler;
EventLoopEnder eventLoopEnder;
YieldObserver yieldObserver;
BeforeOpenHook beforeOpenHook;
std::uint64_t iconDecodeAttempts = 0;
std::uint64_t fieldBytesScanned = 0;
IdentityCheckHook identityCheckHook;
} // namespace current

void setBundleResourcesFolder(std::optional<std::string> path)
{
    current::bundleResourcesFolder = std::move(path);
}
void setShellRunner(ShellRunner runner)
{
    current::shellRunner = std::move(runner);
}
void setProcessStarter(ProcessStarter starter)
{
    current::processStarter = std::move(starter);
}
void setUrlOpener(UrlOpener opener)
{
    current::urlOpener = std::move(opener);
}
void setVolumeSizeProvider(VolumeSizeProvider provider)
{
    current::volumeSizeProvider = std::move(provider);
}
void setTimerScale(double scale)
{
    current::timerScale = scale > 0 ? scale : 1.0;
}
void setModifierKeys(std::optional<ModifierKeys> keys)
{
    current::modifierKeys = keys;
}
void setLanguage(std::optional<std::string> language)
{
    current::language = std::move(language);
}
void setUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    current::unhandledExceptionHandler = std::move(handler);
}

void setEventLoopEnder(EventLoopEnder ender)
{
    current::eventLoopEnder = std::move(ender);
}

void setYieldObserver(YieldObserver observer)
{
    current::yieldObserver = std::move(observer);
}

void setBeforeOpenHook(BeforeOpenHook hook)
{
    current::beforeOpenHook = std::move(hook);
}
std::uint64_t iconDecodeAttempts()
{
    return current::iconDecodeAttempts;
}
std::uint64_t fieldBytesScanned()
{
    return current::fieldBytesScanned;
}
void setIdentityCheckHook(IdentityCheckHook hook)
{
    current::identityCheckHook = std::move(hook);
}

void raiseApplicationDeactivate()
{
    if (ApplicationRef app = CurrentApp())
        Dispatch([&] { app->Event_Deactivate(); });
}

} // namespace platform::seams

namespace platform {
void forgetAllWindowsForTests()
{
    forgetAllWindows();
    updateMenuHost();
}
} // namespace platform
