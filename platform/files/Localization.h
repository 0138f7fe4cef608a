#pragma once

// The localised texts of the running application's bundle.

#include "platform/core/String.h"

namespace platform {

namespace System {
/// The localised text stored under the key for the user's language, or the default when the
/// bundle holds none. The bundle's Resources folder holds one folder "<language>.lproj" per
/// language, each with a "Localizable.strings" file of lines "key" = "value";
String _GetLocalizedString(const String &key, const String &defaultText);
} // namespace System

} // namespace platform
