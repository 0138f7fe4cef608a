#pragma once

// The platform's whole vocabulary, for the system's code.

#include "Application.h"
#include "Array.h"
#include "Controls.h"
#include "FolderItem.h"
#include "Graphics.h"
#include "MenuItem.h"
#include "Ref.h"
#include "Shell.h"
#include "String.h"
#include "Window.h"
