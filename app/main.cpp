/*
 * Runs the start-up routine, then the event loop, and releases the module objects before finishing
 * the runtime.
 */
#include "App.h"

#include "platform/ui/Application.h"

int main(int argc, char **argv)
{
    platform::RuntimeStart(argc, argv);
    platform::_RunFrameworkInitialization(StartupRoutine);
    const int status = platform::_RuntimeRun();
    ReleaseModuleObjects();
    platform::RuntimeFinish();
    return status;
}
