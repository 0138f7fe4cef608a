#pragma once

// Private to the platform: starting a program as a process of its own.

#include <string>

namespace platform::process {

/// Starts the executable in the working folder, detached: in a session of its own, never our child,
/// leaving no zombie. False when the program could not be started. The test seam's process starter
/// takes the call when one is set.
bool startDetached(const std::string &executable, const std::string &workingFolder);

} // namespace platform::process
