#pragma once

// Private to the platform: what an application bundle's property lists say about it.

#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace platform::bundle {

/// The string values at the top level of a property list file, XML or old-style text (the form
/// is told by the first character); empty when the path names no regular file, when the file is
/// larger than 4 MiB or when it cannot be parsed.
std::map<std::string, std::string> readPropertyList(const std::string &path);

/// The executable of an application bundle: Contents/MacOS/ + CFBundleExecutable of
/// Contents/Info.plist; the bundle's top + NSExecutable of Resources/Info-gnustep.plist; else the
/// bundle's name without ".app" in either place. The first of these that is an executable file
/// inside the bundle once every link is followed: a name that is absolute, climbs out with "..",
/// or leads out through a link counts as missing. None when there is none.
std::optional<std::string> executable(const std::string &bundlePath);

/// The icon file of an application bundle: Contents/Resources/ + CFBundleIconFile of
/// Contents/Info.plist (".icns" added when it has no extension), else Resources/ + NSIcon of
/// Resources/Info-gnustep.plist; the first that is a file inside the bundle once every link is
/// resolved, as the path it resolves to; none when neither names one.
std::optional<std::string> iconFile(const std::string &bundlePath);
/// The same, with the stat of the file it names.
std::optional<std::string> iconFile(const std::string &bundlePath, struct stat &st);

} // namespace platform::bundle
