#pragma once

/// Values of the launcher's own that its texts start from; a localisation may replace them.
namespace Settings {

/// The maker's copyright line, shown on the start-up window and in the main window's strip.
inline constexpr const char *kCopyrightLine = "\xC2\xA9 2007-2026 Brackenfold. All rights reserved.";
/// The maker's web site, opened when the banner is clicked.
inline constexpr const char *kMakerWebAddress = "https://www.brackenfold.example/";

} // namespace Settings
