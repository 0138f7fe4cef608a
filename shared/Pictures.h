#pragma once

#include "platform/ui/Graphics.h"

// The launcher's pictures, each loaded on first success from "<name>.jpg" in the bundle's
// resources and shared from then on; none while the file is missing or unreadable.

platform::PictureRef iconactionmask();
platform::PictureRef iconaction();
platform::PictureRef buttonicon();
platform::PictureRef buttoniconmask();
platform::PictureRef iconmac();
platform::PictureRef iconuniversal();
platform::PictureRef graphgreencenter();
platform::PictureRef graphgreenleft();
platform::PictureRef graphgreenright();
platform::PictureRef graphgreycenter();
platform::PictureRef graphgreyleft();
platform::PictureRef graphgreyright();
platform::PictureRef graphmaskcenter();
platform::PictureRef graphmaskleft();
platform::PictureRef graphmaskright();
platform::PictureRef shadedmask();
platform::PictureRef bkfbannermask();
platform::PictureRef bkfbanner();
platform::PictureRef bottomedge();
platform::PictureRef iconfoldermask();
platform::PictureRef iconfolder();
platform::PictureRef icondocumentmask();
platform::PictureRef icondocument();
