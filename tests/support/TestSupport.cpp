/*
 * Makes throwaway bundles on disk, runs the launcher inside the test process against them, and
 * reads its pictures back as pixels. startLauncher and stopLauncher belong together: the first
 * sets an environment variable and the platform's seams, which are shared by the whole process,
 * and the second undoes both. The window lookups find the launcher's window by its class name and
 * give null when there is none. The pixel helpers work on plain images and need no running
 * launcher.
 */
#include "TestSupport.h"

#include "app/App.h"
#include "launcher/Window1.h"
#include "platform/qt/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace bkftest {

TempDir::TempDir()
{
    m_dir.setAutoRemove(true);
}

TempDir::~TempDir()
{
    // The walk hands over a folder after its contents, because remove() takes only empty folders.
    // It does not follow links, so an alias is unlinked while its target stays.
    const std::string root = path();
    if (root.empty())
        return;
    ::nftw(
        root.c_str(),
        [](const char *p, const struct stat *, int, struct FTW *) {
            (void)::remove(p);
            // Returning 0 keeps the walk going, so one entry that cannot be removed does not leave
            // the rest behind.
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::writeFile(const std::string &relative, const std::string &contents) const
{
    const std::string p = file(relative);
    // The path passes through QString, so the name must be valid UTF-8 for the file to have the
    // bytes of the returned path.
    QDir().mkpath(QFileInfo(QString::fromStdString(p)).path());
    QFile f(QString::fromStdString(p));
    if (f.open(QIODevice::WriteOnly))
        f.write(contents.data(), static_cast<qint64>(contents.size()));
    return p;
}

std::string TempDir::makeFolder(const std::string &relative) const
{
    const std::string p = file(relative);
    QDir().mkpath(QString::fromStdString(p));
    return p;
}

std::string TempDir::makeBundle(const std::string &name, const std::string &version, const std::string &script) const
{
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "\t<key>CFBundleExecutable</key>\n\t<string>app</string>\n";
    if (!version.empty())
        plist += "\t<key>CFBundleGetInfoString</key>\n\t<string>" + version + "</string>\n";
    plist += "</dict>\n</plist>\n";
    writeFile(name + "/Contents/Info.plist", plist);
    // A file made by QFile is not executable, so the mode is set afterwards, on the full path that
    // writeFile returns.
    const std::string exe = writeFile(name + "/Contents/MacOS/app", script);
    ::chmod(exe.c_str(), 0755);
    return file(name);
}

bool setFinderInfo(const std::string &path, const std::string &type, bool invisible)
{
    // Zero-filled, so a short type is padded with null bytes and a long one is cut after four:
    // "APPL" fills bytes 0 to 3.
    char info[32] = {};
    for (std::size_t i = 0; i < 4 && i < type.size(); ++i)
        info[i] = type[i];
    if (invisible)
        info[8] = 0x40;
    // False when the file system refuses user attributes, so callers must check the result before
    // relying on the type.
    return ::setxattr(path.c_str(), "user.com.apple.FinderInfo", info, sizeof info, 0) == 0;
}

std::string bundleResources()
{
    return std::string(BKF_BUNDLE_DIR) + "/Contents/Resources";
}

void startLauncher(const std::string &applicationsFolder, const std::string &resources)
{
    ::setenv("BKF_APPLICATIONS_FOLDER", applicationsFolder.c_str(), 1);
    // The seams go in before the start-up routine runs, so that whatever it triggers already meets
    // the stubs.
    platform::seams::setBundleResourcesFolder(resources);
    platform::seams::setShellRunner([](const std::string &) { return std::string(); });
    platform::seams::setProcessStarter([](const std::string &, const std::string &) { return true; });
    platform::seams::setUrlOpener([](const std::string &) {});
    platform::seams::setEventLoopEnder([](int) {});
    platform::_RunFrameworkInitialization(StartupRoutine);
    platform::RaiseApplicationOpen();
}

platform::Ref<Window1> openMainWindow()
{
    platform::WindowRef w = platform::_GetImplicitWindow(Window1::kClassName);
    return w ? w.as<Window1>() : nullptr;
}

QWidget *visibleMenuHost()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("ApplicationMenuBar") && w->isVisible())
            return w;
    }
    return nullptr;
}

platform::Ref<Window1> activeMainWindow()
{
    platform::WindowRef w = platform::_GetImplicitWindow("Window1");
    // Tests for null before touching the widget, then runs the event loop until the window is
    // active or QTest's timeout passes.
    if (!w || !QTest::qWaitForWindowActive(w->impl().widget))
        return nullptr;
    return w.as<Window1>();
}

void stopLauncher()
{
    // Windows and module objects go first, while the stubs are still in place for any code that
    // closing them runs.
    platform::forgetAllWindowsForTests();
    ReleaseModuleObjects();
    platform::_RuntimeRegisterAppObject(nullptr);
    platform::seams::setBundleResourcesFolder(std::nullopt);
    platform::seams::setShellRunner({});
    platform::seams::setProcessStarter({});
    platform::seams::setUrlOpener({});
    platform::seams::setEventLoopEnder({});
    // startLauncher does not set these last three seams; tests may, and resetting them here keeps
    // one test's choice from reaching the next.
    platform::seams::setLanguage(std::nullopt);
    platform::seams::setModifierKeys(std::nullopt);
    platform::seams::setTimerScale(1.0);
    ::unsetenv("BKF_APPLICATIONS_FOLDER");
    // A short turn of the event loop lets events still queued by the teardown be delivered before
    // the next test starts.
    QTest::qWait(1);
}

QImage toImage(const platform::PictureRef &picture)
{
    // This format carries no alpha, so later checks compare red, green and blue only.
    QImage image(picture->Width(), picture->Height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const platform::Color c = picture->Pixel(x, y);
            image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    return image;
}

bool colourNear(const QImage &image, int x, int y, QColor expected, int tolerance)
{
    // A point outside the image counts as a mismatch, and pixelColor is not asked for it.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    const QColor c = image.pixelColor(x, y);
    // Each channel is judged alone: with tolerance 2, an expected 230 accepts 228 to 232.
    return std::abs(c.red() - expected.red()) <= tolerance && std::abs(c.green() - expected.green()) <= tolerance &&
           std::abs(c.blue() - expected.blue()) <= tolerance;
}

QString saveForInspection(const QImage &image, const QString &name)
{
    // The name is fixed by the caller, so a later failure with the same name replaces the earlier
    // picture.
    const QString path = QDir::temp().filePath(name + QStringLiteral(".png"));
    image.save(path);
    return path;
}

} // namespace bkftest
