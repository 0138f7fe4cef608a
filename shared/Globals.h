#pragma once

#include "platform/core/String.h"

namespace Globals {

/// The application's display name, looked up under "Globals.kApplication_Name".
platform::String kApplication_Name();

} // namespace Globals
