#pragma once

// Private to the platform: which object of the file system a path named at one moment.

#include <optional>
#include <string>

#include <sys/stat.h>

namespace platform {

/// The object a path names: the device and inode it resolves to, and whether the path itself is
/// a symbolic link.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool link = false;
};

/// What the path names now; none when it names nothing (missing, a dangling link, a link loop).
inline std::optional<FileIdentity> currentIdentity(const std::string &path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, link};
}

/// True when a path that named `listed` still names the same object: the same device and inode,
/// and not a link now unless it was one then.
inline bool sameObject(const FileIdentity &listed, const FileIdentity &now)
{
    return now.device == listed.device && now.inode == listed.inode && (!now.link || listed.link);
}

} // namespace platform
