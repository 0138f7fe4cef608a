#pragma once

// Fixtures shared by the tests: temporary folders of bundles, the application started headless
// against them, and pixel checks.

#include "platform/Platform.h"
#include "platform/TestSeams.h"

#include <QImage>
#include <QWidget>
#include <QString>
#include <QTemporaryDir>

#include <string>

class Window1;

namespace bkftest {

/// A scratch folder that is removed with the object.
class TempDir {
public:
    TempDir();
    /// Removes the folder by the bytes of its paths, so that names that are not UTF-8 go too.
    ~TempDir();
    std::string path() const { return m_dir.path().toStdString(); }
    std::string file(const std::string &relative) const { return path() + "/" + relative; }

    /// Makes "<name>" (give it the ".app" suffix) with Contents/Info.plist and an executable in
    /// Contents/MacOS; the plist holds the version under CFBundleGetInfoString when it is not empty.
    std::string makeBundle(const std::string &name, const std::string &version = "1.0",
                           const std::string &script = "#!/bin/sh\nexit 0\n") const;
    /// Writes a file (folders made as needed) and gives its path.
    std::string writeFile(const std::string &relative, const std::string &contents) const;
    std::string makeFolder(const std::string &relative) const;

private:
    QTemporaryDir m_dir;
};

/// Gives a file the Mac file type (and Finder flags) through its FinderInfo attribute.
bool setFinderInfo(const std::string &path, const std::string &type, bool invisible = false);

/// The resources folder of the bundle that the build made.
std::string bundleResources();

/// Starts the launcher as its executable does, on the running QApplication: the start-up routine,
/// then the application's Open event. Applications folder and resources folder are those given.
void startLauncher(const std::string &applicationsFolder, const std::string &resources = bundleResources());
/// The launcher's open main window, or none (without waiting for anything).
platform::Ref<::Window1> openMainWindow();
/// The small window in which the platform shows the menu bar while no window shows it, when it is up.
QWidget *visibleMenuHost();
/// The launcher's main window once it has been activated (its list built), or none.
platform::Ref<::Window1> activeMainWindow();
/// Closes every window and lets go of the launcher's module-level objects and the test seams.
void stopLauncher();

/// The picture as a Qt image (for pixel checks).
QImage toImage(const platform::PictureRef &picture);
/// True when the pixel at (x, y) is within tolerance of the colour in each channel.
bool colourNear(const QImage &image, int x, int y, QColor expected, int tolerance = 2);
/// Saves an image next to the test for a look after a failure; gives the path.
QString saveForInspection(const QImage &image, const QString &name);

} // namespace bkftest

namespace QTest {
/// Lists of names print as such when a comparison fails.
inline char *toString(const std::vector<std::string> &v)
{
    QByteArray out = "{";
    for (const std::string &s : v)
        out += " \"" + QByteArray::fromStdString(s) + "\"";
    return qstrdup(out + " }");
}
} // namespace QTest
