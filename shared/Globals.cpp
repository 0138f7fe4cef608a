#include "Globals.h"

#include "platform/files/Localization.h"

namespace Globals {

platform::String kApplication_Name()
{
    return platform::System::_GetLocalizedString("Globals.kApplication_Name",
                                                 platform::DefineEncoding("BKF Launcher", platform::Encodings::UTF8));
}

} // namespace Globals
