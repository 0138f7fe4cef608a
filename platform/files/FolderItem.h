#pragma once

// Items of the file system: folders, files and application bundles, their dates and icons.

#include "platform/files/FileIdentity.h"
#include "platform/ui/Graphics.h"
#include "platform/core/Ref.h"
#include "platform/core/String.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace platform {

class FolderItem;
using FolderItemRef = Ref<FolderItem>;

/// A moment in time, shown in the user's locale.
class Date {
public:
    explicit Date(std::int64_t secondsSinceEpoch, std::int32_t nanoseconds = 0)
        : m_seconds(secondsSinceEpoch), m_nanoseconds(nanoseconds)
    {
    }
    std::int64_t SecondsSinceEpoch() const { return m_seconds; }
    /// The user's short date format (en_US: "3/5/24").
    String ShortDate() const;
    /// The user's long time format (en_US: "2:07:09 PM UTC").
    String LongTime() const;

private:
    std::int64_t m_seconds;
    std::int32_t m_nanoseconds;
};
using DateRef = Ref<Date>;

/// An item of the file system, named by its POSIX path; it need not exist.
///
/// Children are read in a stable order, by name (bytes), and kept per folder path until the folder
/// changes (its inode, modification or change time), so that a new item for an unchanged folder
/// answers Count and Item(i) without reading the folder again. Symbolic links are aliases: Item(i)
/// resolves them to the item they point to. The Mac file type and the invisible flag come from the
/// extended attribute "user.com.apple.FinderInfo" (the type from its first four bytes).
class FolderItem : public std::enable_shared_from_this<FolderItem> {
public:
    explicit FolderItem(std::string absolutePath);
    struct Listing;
    /// Entry index (from 0) of a folder's listing; the path is joined when first asked for.
    FolderItem(std::shared_ptr<const Listing> listing, std::size_t index);

    /// The last component of the path ("/" for the root).
    String Name() const;
    /// The name as the user sees it: without ".app" for an application bundle.
    String DisplayName() const;
    /// The POSIX path, without a final "/" (except for the root).
    String UnixPath() const;
    /// The full path in the platform's notation (the POSIX path here).
    String AbsolutePath() const;
    String NativePath() const { return UnixPath(); }

    bool Exists() const;
    /// True for folders, application bundles included.
    bool Directory() const;
    /// False when the FinderInfo invisible flag is set.
    bool Visible() const;
    /// The four-character file type, or the empty text when the item carries none.
    String MacType() const;

    /// The folder that holds the item; none for a volume root ("/" or a mount point).
    FolderItemRef Parent() const;
    /// The entry of this folder with that name, whether it exists or not; none when this item is
    /// not an existing folder or the name is empty or holds "/".
    FolderItemRef Child(const String &name) const;
    /// The number of entries directly inside this folder (0 for anything else).
    std::int32_t Count() const;
    /// Entry i of this folder, counted from 1, with aliases resolved; none when i is out of range,
    /// when the entry has gone, or when its alias leads nowhere (a dangling link or a link loop).
    /// The item remembers which object its path named at that moment (see StillSameAsListed).
    FolderItemRef Item(std::int32_t index) const;
    /// True when the item's path still names the object it named when Item(i) made the item: the
    /// same device and inode, and not a symbolic link now unless it was one then. False when the
    /// object has gone, was renamed away or replaced, or had already gone at the listing. An item
    /// not made by a listing has nothing to compare with: true while it exists.
    bool StillSameAsListed() const;

    /// The data length through a read-only stream; none when the stream cannot be opened (the
    /// item is missing or is no regular file).
    std::optional<std::int64_t> LargeLength() const;
    /// The data length (0 when it cannot be read).
    std::uint64_t Length() const;
    /// The length of the resource fork, kept in the attribute "user.com.apple.ResourceFork"; 0 when absent.
    std::int32_t ResourceForkLength() const;
    /// The birth time where the file system records one, otherwise the modification time; the
    /// moment 0 (1970-01-01 00:00 UTC) when the item cannot be read (it has gone).
    DateRef CreationDate() const;
    /// The modification time; the moment 0 when the item cannot be read.
    DateRef ModificationDate() const;

    /// Total bytes of the volume that holds the item.
    std::int64_t VolumeSize() const;
    /// Bytes of that volume available to the user.
    std::int64_t VolumeFreeSize() const;

    /// The item's icon, scaled to size x size: an application bundle's own icon; none when it has none.
    PictureRef IconImage(int size, int flags = 0) const;
    /// The mask of that icon: black where the icon is opaque; none when there is no icon.
    PictureRef IconMask(int size, int flags = 0) const;

    /// Opens the item: starts an application (a bundle's executable, or an executable file) as a
    /// detached process in a session of its own, from the bytes of its path, in the bundle's folder
    /// (an executable file: in the folder that holds it). It is never the launcher's child and
    /// leaves no zombie. Nothing starts for a bundle whose program is missing or lies outside it.
    /// The outcome is not reported.
    void Launch(bool activate = true) const;

    /// Reads the item as an image file; none when it is missing, is no regular file, is larger
    /// than 64 MiB or holds no readable picture.
    PictureRef OpenAsPicture() const;

    /// The POSIX path.
    const std::string &path() const
    {
        if (m_fromListing)
            materialisePath();
        return m_path;
    }

private:
    void materialisePath() const;
    void refreshListing() const;
    /// An item made by the listing, with the identity of what its path names now.
    static FolderItemRef makeListed(std::string path);
    /// The item's stat, kept for a millisecond; nullptr when it cannot be had.
    const struct ::stat *status() const;

    mutable std::string m_path;
    // An entry of a folder's listing until its path is first needed (then m_path holds it).
    mutable std::shared_ptr<const Listing> m_fromListing;
    std::size_t m_entryIndex = 0;
    // This folder's listing, shared with every item of the same folder in the same state.
    mutable std::shared_ptr<const Listing> m_children;
    // Made by Item(i): what its path named then (none when it had already gone).
    bool m_madeByListing = false;
    std::optional<FileIdentity> m_listedIdentity;
    mutable std::int64_t m_checkedAtNs = 0; // when the folder's state was last compared
    mutable struct ::stat m_stat {
    };
    mutable bool m_statOk = false;
    mutable std::int64_t m_statAtNs = 0;
};

/// What compute() gives for a file as it is now: the result is kept with the file's identity and
/// stamp (device, inode, size, modification and change times), under the purpose's name, and given
/// again without calling compute() while the file stays as it is. Kept results are bounded in bytes,
/// the least recently used dropped first. compute() is called every time for a missing item or
/// for anything but a regular file.
String RememberedForFile(const FolderItemRef &file, const char *purpose, const std::function<String()> &compute);

/// The item for a path. Mode 1 takes it as a POSIX path. None for an empty or relative path, or
/// when the folder that would hold the item does not exist.
FolderItemRef GetFolderItem(const String &path, int mode = 1);

/// The Applications folder of a domain (-32768: the system disk): "/Applications", or the folder
/// named by the environment variable BKF_APPLICATIONS_FOLDER when it is set.
FolderItemRef ApplicationsFolder(int domain = -32768);

/// The "Resources" folder of the running application's own bundle
/// ("<name>.app/Contents/Resources" around "Contents/MacOS/<executable>"); none outside a bundle.
FolderItemRef _GetApplicationBundleResources();

} // namespace platform
