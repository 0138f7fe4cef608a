#pragma once

#include "platform/ui/Application.h"

/// The launcher's application object.
class App final : public platform::Application {
public:
    void Event_Open() override;
    void Event_Deactivate() override;
    bool _AppleAbout_Action();
};

/// The start-up routine: makes the application object, gives it the shared menu bar, registers
/// it and its About handler. Runs before the event loop.
void StartupRoutine();
/// Releases the module-level objects once the event loop has returned.
void ReleaseModuleObjects();
