#pragma once

// Private to the platform: an application bundle's icon, read from its icon file.

#include "platform/ui/Graphics.h"

#include <string>

namespace platform::icons {

/// The bundle's icon scaled to size x size: the entry of its icon file nearest that size; none when
/// the bundle names no icon file or none of its pictures can be read.
PictureRef bundleIconImage(const std::string &bundlePath, int size);
/// The mask of that icon: black where the icon is opaque; none when there is no icon.
PictureRef bundleIconMask(const std::string &bundlePath, int size);

} // namespace platform::icons
