#pragma once

// The platform's whole vocabulary, for the system's code.

#include "platform/ui/Application.h"
#include "platform/core/Array.h"
#include "platform/ui/Controls.h"
#include "platform/files/FolderItem.h"
#include "platform/files/Localization.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/MenuItem.h"
#include "platform/core/Ref.h"
#include "platform/files/Shell.h"
#include "platform/files/TextInputStream.h"
#include "platform/core/String.h"
#include "platform/ui/Window.h"
