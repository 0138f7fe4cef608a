#pragma once

// Private to the platform: the current state of the test seams.

#include "platform/TestSeams.h"

namespace platform::seams::current {

extern std::optional<std::string> bundleResourcesFolder;
extern ShellRunner shellRunner;
extern ProcessStarter processStarter;
extern UrlOpener urlOpener;
extern VolumeSizeProvider volumeSizeProvider;
extern double timerScale;
extern std::optional<ModifierKeys> modifierKeys;
extern std::optional<std::string> language;
extern UnhandledExceptionHandler unhandledExceptionHandler;
extern EventLoopEnder eventLoopEnder;
extern YieldObserver yieldObserver;
extern BeforeOpenHook beforeOpenHook;
extern std::uint64_t iconDecodeAttempts;

// Launching and the shell.
extern std::uint64_t fieldBytesScanned;
extern IdentityCheckHook identityCheckHook;

} // namespace platform::seams::current
