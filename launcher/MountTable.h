#pragma once

// Reading the table of mounted volumes that "mount" prints.

#include "platform/core/String.h"

#include <optional>

/// The mount point of one line of the output of "mount" ("<device> on <mount point> (<options>)"):
/// the text after the first " on " (up to a second one), less the last "(" and the blank before
/// it. None for a line that does not begin with "/", and for one that yields no mount point (no
/// option list, or nothing before it).
std::optional<platform::String> MountPointOfLine(const platform::String &line);
