#pragma once

#include "platform/files/FolderItem.h"
#include "platform/core/String.h"

#include <cstdint>

/// Shared texts, start-up work and the text and file-system helpers of the launcher.
namespace gBrackenfoldGlobals1 {

/// A carriage return, " : " and " ", tagged UTF-8; empty until Global_Initialise sets them.
extern platform::String cr;
extern platform::String colon;
extern platform::String space;

/// The one-time start-up work: the shared texts, the About item's text, then the start-up window
/// (returns once that window has closed).
void Global_Initialise();
/// Releases the module's texts (at the end of the program).
void Global_Release();

/// The same bytes, tagged UTF-8; nothing is checked or converted.
platform::String Str_MakeUTF(const platform::String &text);

/// The text as one shell word in ANSI-C quoting: "$'", then "/" for each "/" byte and a
/// backslash with the octal value of every other byte, then "'".
platform::String Str_EscapeChars(const platform::String &text);
/// The item's POSIX path quoted by Str_EscapeChars, with "/" after the closing quote for a
/// folder; the empty text for no item.
platform::String FS_FolderItemToEscapedUnixPath(const platform::FolderItemRef &item);

/// A byte count with a 1024-based unit: "Bytes", "KB", "MB" or "GB".
platform::String Str_FormatByteCount(double x);
/// A number through a mask such as ",#" or ",#.0".
platform::String Str_Num(double value, const platform::String &mask);

/// The volume root above an item (the item itself when it has no parent); none for none.
platform::FolderItemRef FS_GetRoot(const platform::FolderItemRef &item);
/// Total bytes of the item's volume; 0 for none.
std::uint64_t FS_GetTotalSpace(const platform::FolderItemRef &item);
/// Free bytes of the item's volume; 0 for none.
double FS_GetFreeSpace(const platform::FolderItemRef &item);
/// The text after the key "CFBundleGetInfoString" in the bundle's Contents/Info.plist; empty
/// when there is none.
platform::String FS_GetAppVersion(const platform::FolderItemRef &bundle);
/// True when the mount tool "/sbin/mount" exists.
bool FS_GetMountAbilityStatus();
/// "/Volumes/" when the mount tool is missing; none otherwise.
platform::FolderItemRef FS_GetOutputDefaultFolder();

} // namespace gBrackenfoldGlobals1
