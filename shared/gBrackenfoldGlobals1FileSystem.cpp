#include "gBrackenfoldGlobals1.h"

#include "platform/files/TextInputStream.h"
#include "platform/ui/Application.h"

using namespace platform;

namespace gBrackenfoldGlobals1 {

FolderItemRef FS_GetRoot(const FolderItemRef &item)
{
    if (!item)
        return nullptr;
    FolderItemRef current = item;
    // Stops at the first item without a parent; an item that has none to begin with is its own
    // root.
    while (FolderItemRef up = current->Parent()) {
        current = up;
        DoEvents();
    }
    return current;
}

std::uint64_t FS_GetTotalSpace(const FolderItemRef &item)
{
    if (!item)
        return 0;
    return static_cast<std::uint64_t>(FS_GetRoot(item)->VolumeSize());
}

double FS_GetFreeSpace(const FolderItemRef &item)
{
    if (!item)
        return 0;
    return static_cast<double>(item->VolumeFreeSize());
}

String FS_GetAppVersion(const FolderItemRef &bundle)
{
    String result;
    FolderItemRef contents = bundle->Child("Contents");
    if (!contents)
        return String();
    FolderItemRef plist = contents->Child("Info.plist");
    if (!plist)
        return String();
    // Every paint of a row asks for the version, and the scan reads the whole file: its result is
    // remembered by the platform while Info.plist stays as it is.
    return RememberedForFile(plist, "FS_GetAppVersion", [&] {
        TextInputStreamRef stream = TextInputStream::Open(plist);
        if (!stream)
            return String();
        // A plain line scan, not an XML parse: the line after the key line is the value, whatever it
        // holds, and the last key in the file wins.
        while (!stream->EndOfFile()) {
            const String line = stream->ReadLine();
            if (InStr(line, "<key>CFBundleGetInfoString</key>") > 0) {
                String value = stream->EndOfFile() ? String() : stream->ReadLine();
                value = ReplaceAll(value, "<string>", "");
                value = ReplaceAll(value, "</string>", "");
                result = Trim(value);
            }
            DoEvents();
        }
        stream->Close();
        return result;
    });
}

bool FS_GetMountAbilityStatus()
{
    FolderItemRef tool = GetFolderItem("/sbin/mount", 1);
    return tool && tool->Exists();
}

FolderItemRef FS_GetOutputDefaultFolder()
{
    if (!FS_GetMountAbilityStatus())
        return GetFolderItem("/Volumes/", 1);
    return nullptr;
}

} // namespace gBrackenfoldGlobals1
