#include "FolderItem.h"

#include "qt/FileRead.h"
#include "qt/QtBridge.h"
#include "qt/Seams.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ctime>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

std::string parentPath(const std::string &path)
{
    // The root has no parent, and a path without a slash has none either; both give an empty
    // string. "/a/b" gives "/a", while "/a" has its only slash at 0 and gives "/" instead of an
    // empty string.
    if (path == "/")
        return std::string();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    // The root already ends in a slash, so "/" and "a" give "/a", not "//a".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string normalised(std::string path)
{
    // Strips trailing slashes so that the text after the last slash is the name: "/a/b//" becomes
    // "/a/b". The size check keeps the root as "/". Doubled slashes inside the path stay.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The FinderInfo attribute: type (4 bytes), creator (4), Finder flags (2, big-endian), ...
std::string finderInfo(const std::string &path)
{
    char buf[32];
    // A missing attribute, or one larger than the 32 bytes offered, makes the call return -1 and
    // so gives an empty string. Callers must check the length before reading a field.
    const ssize_t n = ::getxattr(path.c_str(), "user.com.apple.FinderInfo", buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::int64_t ns(const struct timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::int64_t monotonicNs()
{
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return ns(t);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Date

namespace {
// The local calendar date and clock time of a moment (the C library's time zone rules).
std::pair<QDate, QTime> localDateAndTime(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    struct tm local {};
    if (!::localtime_r(&t, &local))
        return {QDate(1970, 1, 1), QTime(0, 0)};
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The seconds are capped
    // because tm_sec may be 60 on a leap second, which QTime does not accept.
    return {QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59))};
}
} // namespace

String Date::ShortDate() const
{
    return fromQString(QLocale::system().toString(localDateAndTime(m_seconds).first, QLocale::ShortFormat));
}

String Date::LongTime() const
{
    return fromQString(QLocale::system().toString(localDateAndTime(m_seconds).second, QLocale::LongFormat));
}

// ---------------------------------------------------------------------------------------------
// FolderItem

FolderItem::FolderItem(std::string absolutePath) : m_path(normalised(std::move(absolutePath))) {}

String FolderItem::Name() const
{
    if (m_path == "/")
        return String("/");
    const std::size_t slash = m_path.rfind('/');
    return String(slash == std::string::npos ? m_path : m_path.substr(slash + 1));
}

String FolderItem::DisplayName() const
{
    const String name = Name();
    // Only a folder loses the suffix, and only if something remains: "Demo.app" becomes "Demo",
    // while a folder called just ".app" keeps its name.
    if (Directory() && name.size() > 4 && RightB(name, 4) == ".app")
        return LeftB(name, LenB(name) - 4);
    return name;
}

String FolderItem::UnixPath() const
{
    return String(m_path);
}

String FolderItem::AbsolutePath() const
{
    return String(m_path);
}

const struct stat *FolderItem::status() const
{
    // One paint asks an item whether it exists, is a folder, how long it is... several times over;
    // the answers of the last millisecond stand.
    const std::int64_t now = monotonicNs();
    // An m_statAtNs of 0 means nothing was asked yet. Failures are remembered for the millisecond
    // too, so a file created just after a failed query may still be reported as missing. The
    // returned pointer refers to the item's own buffer, which a later call can overwrite.
    if (m_statAtNs == 0 || now - m_statAtNs >= 1000000) {
        m_statOk = ::stat(m_path.c_str(), &m_stat) == 0;
        m_statAtNs = now;
    }
    return m_statOk ? &m_stat : nullptr;
}

bool FolderItem::Exists() const
{
    return status() != nullptr;
}

bool FolderItem::Directory() const
{
    const struct stat *st = status();
    return st && S_ISDIR(st->st_mode);
}

bool FolderItem::Visible() const
{
    const std::string info = finderInfo(m_path);
    // Ten bytes are needed to hold type, creator and flags. The flags are big-endian, so byte 8 is
    // their high byte and 0x4000 appears there as 0x40. An item without the attribute counts as
    // visible, whatever its name.
    if (info.size() >= 10)
        return (static_cast<unsigned char>(info[8]) & 0x40) == 0; // kIsInvisible, 0x4000 of the flags
    return true;
}

String FolderItem::MacType() const
{
    const std::string info = finderInfo(m_path);
    // Four zero bytes mean that no type was set and are reported like a missing attribute.
    if (info.size() < 4 || info.compare(0, 4, std::string(4, '\0')) == 0)
        return String();
    return String(info.substr(0, 4));
}

FolderItemRef FolderItem::Parent() const
{
    if (m_path == "/")
        return nullptr;
    const std::string parent = parentPath(m_path);
    if (parent.empty())
        return nullptr;
    struct stat self, up;
    // Differing device numbers show that the path crosses into another file system. If either stat
    // fails the test is skipped, so an item that does not exist still has a parent.
    if (::stat(m_path.c_str(), &self) == 0 && ::stat(parent.c_str(), &up) == 0 && self.st_dev != up.st_dev)
        return nullptr; // a mount point: the root of its volume
    return FolderItemRef::make(parent);
}

FolderItemRef FolderItem::Child(const String &name) const
{
    // A name containing a slash is refused, since it would reach further than one level. The child
    // itself need not exist, but this item must be a folder.
    if (name.empty() || name.bytes().find('/') != std::string::npos || !Directory())
        return nullptr;
    return FolderItemRef::make(joinPath(m_path, name.bytes()));
}

void FolderItem::refreshListing() const
{
    // A loop that asks Count and Item(i) at every pass would stat the folder twice per entry;
    // comparing its state once a millisecond notices changes just as well.
    const std::int64_t now = monotonicNs();
    if (m_listed && now - m_checkedAtNs < 1000000)
        return;
    m_checkedAtNs = now;
    struct stat st;
    // When the folder is gone the list is dropped and m_listed cleared, so the next call looks
    // again at once instead of waiting out the millisecond.
    if (::stat(m_path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        m_entries.clear();
        m_listed = false;
        return;
    }
    // An unchanged modification time, change time and inode mean the same folder with the same
    // entries, so the list is kept. The inode catches a different folder put at the same path.
    if (m_listed && ns(st.st_mtim) == m_stampMtimeNs && ns(st.st_ctim) == m_stampCtimeNs && st.st_ino == m_stampIno)
        return;
    m_entries.clear();
    if (DIR *dir = ::opendir(m_path.c_str())) {
        while (const dirent *e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            // The type from readdir spares Item an lstat for ordinary entries. Some file systems
            // report DT_UNKNOWN, so those entries are marked as possible links and examined later.
            m_entries.push_back({e->d_name, e->d_type == DT_LNK || e->d_type == DT_UNKNOWN});
        }
        ::closedir(dir);
    }
    // readdir gives no useful order; sorting by bytes makes the indexes repeatable, with "B"
    // before "a".
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    m_listed = true;
    // These stamps were taken before the folder was read. A change made during the reading
    // therefore differs from them and causes a new listing at a later check.
    m_stampMtimeNs = ns(st.st_mtim);
    m_stampCtimeNs = ns(st.st_ctim);
    m_stampIno = st.st_ino;
}

std::int32_t FolderItem::Count() const
{
    refreshListing();
    return static_cast<std::int32_t>(std::min<std::size_t>(m_entries.size(), INT32_MAX));
}

FolderItemRef FolderItem::Item(std::int32_t index) const
{
    refreshListing();
    if (index < 1 || static_cast<std::size_t>(index) > m_entries.size())
        return nullptr;
    const Entry &e = m_entries[static_cast<std::size_t>(index - 1)];
    std::string entry = joinPath(m_path, e.name);
    if (!e.maybeLink)
        return makeListed(std::move(entry));
    struct stat st;
    if (::lstat(entry.c_str(), &st) != 0)
        return nullptr; // gone since the folder was read
    if (!S_ISLNK(st.st_mode))
        return makeListed(std::move(entry));
    char resolved[PATH_MAX];
    if (!::realpath(entry.c_str(), resolved))
        return nullptr; // dangling, or a loop
    return makeListed(std::string(resolved));
}

FolderItemRef FolderItem::makeListed(std::string path)
{
    FolderItemRef item = FolderItemRef::make(std::move(path));
    item->m_fromListing = true;
    item->m_listedIdentity = currentIdentity(item->m_path);
    return item;
}

bool FolderItem::StillSameAsListed() const
{
    if (seams::current::identityCheckHook)
        seams::current::identityCheckHook(m_path);
    const std::optional<FileIdentity> now = currentIdentity(m_path);
    if (!m_fromListing)
        return now.has_value();
    return now && m_listedIdentity && sameObject(*m_listedIdentity, *now);
}

std::optional<std::int64_t> FolderItem::LargeLength() const
{
    const fileread::RegularFile file(m_path);
    if (!file.isOpen())
        return std::nullopt;
    return file.size();
}

std::uint64_t FolderItem::Length() const
{
    const struct stat *st = status();
    return st ? static_cast<std::uint64_t>(st->st_size) : 0;
}

std::int32_t FolderItem::ResourceForkLength() const
{
    // With a null buffer and size 0 the call returns the attribute's size without copying it.
    const ssize_t n = ::getxattr(m_path.c_str(), "user.com.apple.ResourceFork", nullptr, 0);
    return n > 0 ? static_cast<std::int32_t>(std::min<ssize_t>(n, INT32_MAX)) : 0;
}

DateRef FolderItem::CreationDate() const
{
    struct statx sx;
    if (::statx(AT_FDCWD, m_path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        if ((sx.stx_mask & STATX_BTIME) && sx.stx_btime.tv_sec != 0)
            return DateRef::make(sx.stx_btime.tv_sec, static_cast<std::int32_t>(sx.stx_btime.tv_nsec));
        return DateRef::make(sx.stx_mtime.tv_sec, static_cast<std::int32_t>(sx.stx_mtime.tv_nsec));
    }
    return DateRef::make(0); // gone: the row that shows it is still drawn
}

DateRef FolderItem::ModificationDate() const
{
    struct stat st;
    if (::stat(m_path.c_str(), &st) != 0)
        return DateRef::make(0);
    return DateRef::make(st.st_mtim.tv_sec, static_cast<std::int32_t>(st.st_mtim.tv_nsec));
}

std::int64_t FolderItem::VolumeSize() const
{
    if (seams::current::volumeSizeProvider) {
        if (auto sizes = seams::current::volumeSizeProvider(m_path))
            return sizes->total;
    }
    struct statvfs vfs;
    if (::statvfs(m_path.c_str(), &vfs) != 0)
        return 0;
    // f_blocks is counted in units of f_frsize: 1000 blocks of 4096 bytes make 4096000 bytes.
    return static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::int64_t FolderItem::VolumeFreeSize() const
{
    if (seams::current::volumeSizeProvider) {
        if (auto sizes = seams::current::volumeSizeProvider(m_path))
            return sizes->freeForUser;
    }
    struct statvfs vfs;
    if (::statvfs(m_path.c_str(), &vfs) != 0)
        return 0;
    // f_bavail leaves out the blocks reserved for privileged users, so this can be less than the
    // total of free blocks.
    return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

PictureRef FolderItem::OpenAsPicture() const
{
    // The launcher's own pictures are small; this bounds what a replaced file can make us read.
    constexpr std::size_t kMaxPictureFileBytes = 64 << 20;
    std::optional<std::string> bytes = fileread::readRegularFile(m_path, kMaxPictureFileBytes);
    if (!bytes)
        return nullptr;
    QByteArray data = QByteArray::fromStdString(*bytes);
    bytes.reset();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return pictureFromImage(reader.read());
}

// ---------------------------------------------------------------------------------------------
// TextInputStream

// Lines are read through a fixed buffer, so that a file of any size costs the same memory; a line
// longer than kMaxLineBytes is cut there and the rest of it skipped, so that one line cannot grow
// without a bound either.
constexpr std::size_t kMaxLineBytes = 1 << 20;

struct TextInputStream::Impl {
    explicit Impl(const std::string &path) : file(path) {}

    // True when a byte is waiting in the buffer, reading the next piece of the file if need be.
    bool available()
    {
        if (pos < end)
            return true;
        if (drained)
            return false;
        const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
        if (n <= 0) {
            drained = true;
            file.close();
            return false;
        }
        pos = 0;
        end = static_cast<std::size_t>(n);
        return true;
    }

    fileread::RegularFile file;
    char buffer[65536];
    std::size_t pos = 0;
    std::size_t end = 0;
    bool drained = false; // the file has given its last byte
};

Ref<TextInputStream> TextInputStream::Open(const FolderItemRef &item)
{
    if (!item)
        return nullptr;
    auto impl = std::make_unique<Impl>(item->path());
    if (!impl->file.isOpen())
        return nullptr;
    return Ref<TextInputStream>(std::make_shared<TextInputStream>(std::move(impl)));
}

TextInputStream::TextInputStream(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
TextInputStream::~TextInputStream() = default;

bool TextInputStream::EndOfFile() const
{
    return !m_impl->available();
}

String TextInputStream::ReadLine()
{
    Impl &in = *m_impl;
    std::string line;
    auto keep = [&line](const char *from, std::size_t n) {
        line.append(from, std::min(n, kMaxLineBytes - line.size()));
    };
    while (in.available()) {
        const char *start = in.buffer + in.pos;
        const std::size_t n = in.end - in.pos;
        const char *stop = nullptr;
        for (std::size_t k = 0; k < n; ++k) {
            if (start[k] == '\n' || start[k] == '\r') {
                stop = start + k;
                break;
            }
        }
        if (!stop) {
            keep(start, n);
            in.pos = in.end;
            continue;
        }
        keep(start, static_cast<std::size_t>(stop - start));
        in.pos += static_cast<std::size_t>(stop - start) + 1;
        if (*stop == '\r' && in.available() && in.buffer[in.pos] == '\n')
            ++in.pos;
        break;
    }
    return String(std::move(line));
}

void TextInputStream::Close()
{
    m_impl->file.close();
    m_impl->pos = m_impl->end = 0;
    m_impl->drained = true;
}

// ---------------------------------------------------------------------------------------------
// Special folders

FolderItemRef GetFolderItem(const String &path, int mode)
{
    (void)mode;
    const std::string &p = path.bytes();
    if (p.empty() || p[0] != '/')
        return nullptr;
    const std::string n = normalised(p);
    // The item may be missing, which allows paths for files yet to be created, but its parent must
    // be an existing folder. The root has no parent to check.
    if (n != "/") {
        struct stat st;
        const std::string parent = parentPath(n);
        if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return nullptr;
    }
    return FolderItemRef::make(n);
}

FolderItemRef ApplicationsFolder(int domain)
{
    (void)domain;
    const char *overridePath = std::getenv("BKF_APPLICATIONS_FOLDER");
    if (overridePath && *overridePath) {
        char resolved[PATH_MAX];
        // realpath succeeds only for an existing path. Otherwise an absolute override is used as
        // written and a relative one gives nullptr.
        if (::realpath(overridePath, resolved))
            return FolderItemRef::make(std::string(resolved));
        return overridePath[0] == '/' ? FolderItemRef::make(std::string(overridePath)) : nullptr;
    }
    return FolderItemRef::make(std::string("/Applications"));
}

FolderItemRef _GetApplicationBundleResources()
{
    if (seams::current::bundleResourcesFolder) {
        const std::string &p = *seams::current::bundleResourcesFolder;
        return p.empty() ? nullptr : FolderItemRef::make(p);
    }
    // The bytes of the executable's path: a bundle's name need not be valid UTF-8.
    std::string exeDir;
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof exe)
        exeDir = parentPath(std::string(exe, static_cast<std::size_t>(n)));
    else
        exeDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const std::string contents = parentPath(exeDir);
    if (exeDir.size() < 6 || exeDir.substr(exeDir.size() - 6) != "/MacOS" || contents.size() < 9 ||
        contents.substr(contents.size() - 9) != "/Contents")
        return nullptr;
    const std::string resources = contents + "/Resources";
    struct stat st;
    if (::stat(resources.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    return FolderItemRef::make(resources);
}

} // namespace platform
