#pragma once

#include "platform/files/FolderItem.h"
#include "platform/ui/Graphics.h"
#include "platform/core/String.h"

#include <cstdint>

/// The drawing of one file-system item as an entry of the application list, and the icon lookups
/// it uses.
namespace BrackenfoldGlobals_FileSystem1 {

/// Draws the item into g as a list entry: its icon with a reflection, three lines of information,
/// the version text of an application bundle and, for a volume root, the volume's sizes and a
/// usage gauge. Draws nothing for no item or one that no longer exists.
void FS_DrawData(const platform::FolderItemRef &item, const platform::GraphicsRef &g);

/// The entry's three information lines, each ending with a carriage return: the name and its size
/// (a folder's number of entries), the creation and modification dates, the full path.
platform::String FS_InformationText(const platform::FolderItemRef &item);
/// The line of a volume root: its total size and its free space, ending with a carriage return.
platform::String FS_VolumeText(const platform::FolderItemRef &item);

/// The item's icon at that size, else the folder or document picture; none for no item or one that
/// does not exist.
platform::PictureRef FS_GetIconImage(const platform::FolderItemRef &item, std::int32_t size);
/// The mask of the item's icon at that size, else the folder or document mask; none for no item or
/// one that does not exist.
platform::PictureRef FS_GetIconMask(const platform::FolderItemRef &item, std::int32_t size);

} // namespace BrackenfoldGlobals_FileSystem1
