#pragma once

// Seams where tests plug in doubles for the outside world. Production code never calls these;
// every seam starts out pointing at the real service.

#include "platform/core/String.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::seams {

/// Resources folder handed out by _GetApplicationBundleResources in place of the bundle's own;
/// std::nullopt goes back to the bundle, an empty string means "no bundle".
void setBundleResourcesFolder(std::optional<std::string> path);

/// Runs a shell command line synchronously and gives its standard output.
using ShellRunner = std::function<std::string(const std::string &commandLine)>;
/// Replaces the shell; an empty function goes back to the real one.
void setShellRunner(ShellRunner runner);

/// Starts a program detached: the executable, its working folder.
using ProcessStarter = std::function<bool(const std::string &executable, const std::string &workingFolder)>;
void setProcessStarter(ProcessStarter starter);

/// Opens a web address.
using UrlOpener = std::function<void(const std::string &url)>;
void setUrlOpener(UrlOpener opener);

/// Total and free bytes of the volume holding a path; an empty function goes back to statvfs.
struct VolumeSizes {
    std::int64_t total = 0;
    std::int64_t freeForUser = 0;
};
using VolumeSizeProvider = std::function<std::optional<VolumeSizes>(const std::string &path)>;
void setVolumeSizeProvider(VolumeSizeProvider provider);

/// Multiplies every timer period (1.0 is real time).
void setTimerScale(double scale);

/// The momentary state of the modifier keys, in place of the keyboard's; std::nullopt for the real one.
struct ModifierKeys {
    bool control = false;
    bool shift = false;
};
void setModifierKeys(std::optional<ModifierKeys> keys);

/// The user's language for localised texts ("fr", "de_CH"...); std::nullopt for the locale's.
void setLanguage(std::optional<std::string> language);

/// Receives exceptions that escape a handler, in place of reporting them and ending the application.
using UnhandledExceptionHandler = std::function<void(const std::string &what)>;
void setUnhandledExceptionHandler(UnhandledExceptionHandler handler);

/// Ends the event loop with an exit status, in place of ending the real one (the platform's quit
/// and unhandled exceptions end it).
using EventLoopEnder = std::function<void(int status)>;
void setEventLoopEnder(EventLoopEnder ender);

/// Called at every yield (DoEvents), before the yield itself; an empty function for none.
using YieldObserver = std::function<void()>;
void setYieldObserver(YieldObserver observer);

// Reading files

/// Called with a path right before the platform opens that file for reading, after whatever it
/// checked about the path: a test changes the file there to race the check. Empty: none.
using BeforeOpenHook = std::function<void(const std::string &path)>;
void setBeforeOpenHook(BeforeOpenHook hook);

/// The number of times the icon reader has asked an image decoder for a picture, since the
/// process started.
std::uint64_t iconDecodeAttempts();

// Launching and the shell.

/// The bytes that CountFields and NthField have stepped over so far, in this process: what walking
/// the fields of a text costs.
std::uint64_t fieldBytesScanned();

/// Called with the item's path as FolderItem::StillSameAsListed begins, before it looks at the
/// path: a test changes the folder there, after the listing and right before a launch uses the
/// item. An empty function for none.
using IdentityCheckHook = std::function<void(const std::string &path)>;
void setIdentityCheckHook(IdentityCheckHook hook);

/// Raises the application's deactivate event as the platform does when the application stops
/// being the active one (another application came to the front).
void raiseApplicationDeactivate();

} // namespace platform::seams

namespace platform {
/// Closes every window without asking (between tests).
void forgetAllWindowsForTests();
} // namespace platform
