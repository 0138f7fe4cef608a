#include "FolderItem.h"

#include "qt/Bundle.h"
#include "qt/Seams.h"

#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Starts a program on its own: QProcess::startDetached forks twice and reaps the intermediate
// child, so the program is never our child and leaves no zombie when it ends.
bool startDetached(const std::string &executable, const std::string &workingFolder)
{
    if (seams::current::processStarter)
        return seams::current::processStarter(executable, workingFolder);
    return QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(executable)), {},
                                   QFile::decodeName(QByteArray::fromStdString(workingFolder)));
}

} // namespace

void FolderItem::Launch(bool activate) const
{
    // Bringing the started application to the front is the desktop's affair once it maps a window.
    (void)activate;
    struct stat st;
    if (::stat(path().c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (const std::optional<std::string> exe = bundle::executable(path()))
            startDetached(*exe, path());
        return;
    }
    if (S_ISREG(st.st_mode) && ::access(path().c_str(), X_OK) == 0) {
        const std::size_t slash = path().rfind('/');
        startDetached(path(), slash == 0 ? std::string("/") : path().substr(0, slash));
    }
}

} // namespace platform
