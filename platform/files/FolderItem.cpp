#include "platform/files/FolderItem.h"

#include "platform/files/Bundle.h"
#include "platform/files/FileRead.h"
#include "platform/files/IconReader.h"
#include "platform/files/ProcessStart.h"
#include "platform/qt/Cache.h"
#include "platform/qt/QtBridge.h"
#include "platform/qt/Seams.h"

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
#include <unordered_map>

namespace platform {

namespace {

std::string parentPath(const std::string &path)
{
    if (path == "/")
        return std::string();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string normalised(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The status of a folder above an item. A paint walks each of its rows up to the volume's root,
// through the same folders for every row: their answers of the last millisecond stand, as an
// item's own do.
bool recentAncestorStat(const std::string &path, struct stat &st, std::int64_t nowNs)
{
    struct Recent {
        struct stat status;
        bool ok;
        std::int64_t atNs;
    };
    static std::unordered_map<std::string, Recent> recent;
    if (auto it = recent.find(path); it != recent.end() && nowNs - it->second.atNs < cache::kFreshNs) {
        st = it->second.status;
        return it->second.ok;
    }
    if (recent.size() >= 256)
        std::erase_if(recent, [nowNs](const auto &entry) { return nowNs - entry.second.atNs >= cache::kFreshNs; });
    if (recent.size() >= 256)
        recent.clear();
    Recent &r = recent[path];
    r.ok = ::stat(path.c_str(), &r.status) == 0;
    r.atNs = nowNs;
    st = r.status;
    return r.ok;
}

// The FinderInfo attribute: type (4 bytes), creator (4), Finder flags (2, big-endian), ...
std::string finderInfo(const std::string &path)
{
    char buf[32];
    const ssize_t n = ::getxattr(path.c_str(), "user.com.apple.FinderInfo", buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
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
    return {QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59))};
}
} // namespace

namespace {

struct FormattedKey {
    std::int64_t seconds;
    bool time;
    std::string zone; // TZ, which the local time and the zone's name depend on
    friend bool operator==(const FormattedKey &, const FormattedKey &) = default;
};

struct FormattedKeyHash {
    std::size_t operator()(const FormattedKey &k) const
    {
        std::size_t seed = std::hash<std::int64_t>{}(k.seconds);
        cache::hashInto(seed, k.time);
        cache::hashInto(seed, k.zone);
        return seed;
    }
};

// Every paint of a row formats its two dates; the locale's formatter costs more than the rest of
// the row's text, and the same few moments come back at every paint.
String formatted(std::int64_t seconds, bool time)
{
    static cache::LruCache<FormattedKey, String, FormattedKeyHash> texts(512u << 10);
    const char *zone = std::getenv("TZ");
    FormattedKey key{seconds, time, zone ? std::string(zone) : std::string()};
    if (const String *kept = texts.find(key))
        return *kept;
    const auto [date, clock] = localDateAndTime(seconds);
    String text = fromQString(time ? QLocale::system().toString(clock, QLocale::LongFormat)
                                   : QLocale::system().toString(date, QLocale::ShortFormat));
    texts.insert(std::move(key), text, text.bytes().size() + 32);
    return text;
}

} // namespace

String Date::ShortDate() const
{
    return formatted(m_seconds, false);
}

String Date::LongTime() const
{
    return formatted(m_seconds, true);
}

// ---------------------------------------------------------------------------------------------
// FolderItem

// One read of a folder: its entries by name, with the folder's stamp when it was read.
struct FolderItem::Listing {
    struct Entry {
        std::string name;
        bool maybeLink; // a symbolic link, or gone before it could be looked at
        dev_t device;   // what the name named when the folder was read
        ino_t inode;
    };
    std::string folder;
    cache::FileStamp stamp;
    std::vector<Entry> entries;
};

FolderItem::FolderItem(std::string absolutePath) : m_path(normalised(std::move(absolutePath))) {}

String FolderItem::Name() const
{
    if (m_fromListing)
        return String(m_fromListing->entries[m_entryIndex].name);
    if (path() == "/")
        return String("/");
    const std::size_t slash = path().rfind('/');
    return String(slash == std::string::npos ? path() : path().substr(slash + 1));
}

String FolderItem::DisplayName() const
{
    const String name = Name();
    if (Directory() && name.size() > 4 && RightB(name, 4) == ".app")
        return LeftB(name, LenB(name) - 4);
    return name;
}

String FolderItem::UnixPath() const
{
    return String(path());
}

String FolderItem::AbsolutePath() const
{
    return String(path());
}

const struct stat *FolderItem::status() const
{
    // One paint asks an item whether it exists, is a folder, how long it is... several times over;
    // the answers of the last millisecond stand.
    const std::int64_t now = cache::monotonicNs();
    if (m_statAtNs == 0 || now - m_statAtNs >= cache::kFreshNs) {
        m_statOk = ::stat(path().c_str(), &m_stat) == 0;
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
    const std::string info = finderInfo(path());
    if (info.size() >= 10)
        return (static_cast<unsigned char>(info[8]) & 0x40) == 0; // kIsInvisible, 0x4000 of the flags
    return true;
}

String FolderItem::MacType() const
{
    const std::string info = finderInfo(path());
    if (info.size() < 4 || info.compare(0, 4, std::string(4, '\0')) == 0)
        return String();
    return String(info.substr(0, 4));
}

FolderItemRef FolderItem::Parent() const
{
    if (path() == "/")
        return nullptr;
    const std::string parent = parentPath(path());
    if (parent.empty())
        return nullptr;
    const struct stat *self = status();
    const std::int64_t now = cache::monotonicNs();
    struct stat up;
    const bool upOk = recentAncestorStat(parent, up, now);
    if (self && upOk && self->st_dev != up.st_dev)
        return nullptr; // a mount point: the root of its volume
    FolderItemRef item = FolderItemRef::make(parent);
    // A walk up to the volume root asks each parent for its own parent next: it starts from the
    // stat just taken.
    item->m_stat = up;
    item->m_statOk = upOk;
    item->m_statAtNs = now;
    return item;
}

FolderItemRef FolderItem::Child(const String &name) const
{
    if (name.empty() || name.bytes().find('/') != std::string::npos || !Directory())
        return nullptr;
    return FolderItemRef::make(joinPath(path(), name.bytes()));
}

namespace {

using ListingRef = std::shared_ptr<const FolderItem::Listing>;

// Every activation asks a new item for the same folder, so listings are kept by path, not by
// item; the bundles' own listings (their item counts, at every paint) share the budget.
cache::LruCache<std::string, ListingRef> &listings()
{
    static cache::LruCache<std::string, ListingRef> cache(2u << 20);
    return cache;
}

std::size_t listingBytes(const FolderItem::Listing &l)
{
    std::size_t bytes = sizeof l + 2 * l.folder.size() + l.entries.capacity() * sizeof(FolderItem::Listing::Entry);
    for (const auto &e : l.entries)
        bytes += e.name.capacity() > 15 ? e.name.capacity() + 1 : 0;
    return bytes;
}

} // namespace

FolderItem::FolderItem(std::shared_ptr<const Listing> listing, std::size_t index)
    : m_fromListing(std::move(listing)), m_entryIndex(index)
{
}

void FolderItem::materialisePath() const
{
    m_path = joinPath(m_fromListing->folder, m_fromListing->entries[m_entryIndex].name);
    m_fromListing.reset();
}

void FolderItem::refreshListing() const
{
    // A loop that asks Count and Item(i) at every pass would stat the folder twice per entry;
    // comparing its state once a clock tick (a few milliseconds at most) notices changes just as
    // well. A new item always looks, so each rebuild sees the folder as it is.
    const std::int64_t now = cache::monotonicNs(CLOCK_MONOTONIC_COARSE);
    if (m_children && now - m_checkedAtNs < cache::kFreshNs)
        return;
    m_checkedAtNs = now;
    const std::string &folder = path();
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        m_children.reset();
        listings().erase(folder);
        return;
    }
    const cache::FileStamp stamp = cache::FileStamp::of(st);
    if (m_children && m_children->stamp == stamp)
        return;
    if (const ListingRef *kept = listings().find(folder); kept && (*kept)->stamp == stamp) {
        m_children = *kept;
        return;
    }
    // The stamp is taken before the folder is read: a change made while it is read leaves a newer
    // stamp behind, and the next look reads the folder again.
    auto listing = std::make_shared<Listing>();
    listing->folder = folder;
    listing->stamp = stamp;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            // One look per entry when the folder is read, not at every rebuild: the listing is kept
            // while the folder's stamp stays, and so is what each name named.
            struct stat est;
            const bool seen = ::fstatat(::dirfd(dir), e->d_name, &est, AT_SYMLINK_NOFOLLOW) == 0;
            listing->entries.push_back(
                {e->d_name, !seen || S_ISLNK(est.st_mode), seen ? est.st_dev : dev_t{}, seen ? est.st_ino : ino_t{}});
        }
        ::closedir(dir);
    }
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const Listing::Entry &a, const Listing::Entry &b) { return a.name < b.name; });
    listings().insert(folder, listing, listingBytes(*listing));
    m_children = std::move(listing);
}

std::int32_t FolderItem::Count() const
{
    refreshListing();
    if (!m_children)
        return 0;
    return static_cast<std::int32_t>(std::min<std::size_t>(m_children->entries.size(), INT32_MAX));
}

FolderItemRef FolderItem::Item(std::int32_t index) const
{
    refreshListing();
    if (!m_children || index < 1 || static_cast<std::size_t>(index) > m_children->entries.size())
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(index - 1);
    const Listing::Entry &e = m_children->entries[at];
    if (!e.maybeLink) {
        // The listing looked at each entry when it read the folder, and an entry cannot be
        // replaced without changing the folder's stamp: what it saw then is what the name names.
        FolderItemRef item = FolderItemRef::make(m_children, at);
        item->m_madeByListing = true;
        item->m_listedIdentity = FileIdentity{e.device, e.inode, false};
        return item;
    }
    std::string entry = joinPath(path(), e.name);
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
    item->m_madeByListing = true;
    item->m_listedIdentity = currentIdentity(item->m_path);
    return item;
}

bool FolderItem::StillSameAsListed() const
{
    if (seams::current::identityCheckHook)
        seams::current::identityCheckHook(path());
    const std::optional<FileIdentity> now = currentIdentity(path());
    if (!m_madeByListing)
        return now.has_value();
    return now && m_listedIdentity && sameObject(*m_listedIdentity, *now);
}

std::optional<std::int64_t> FolderItem::LargeLength() const
{
    const fileread::RegularFile file(path());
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
    const ssize_t n = ::getxattr(path().c_str(), "user.com.apple.ResourceFork", nullptr, 0);
    return n > 0 ? static_cast<std::int32_t>(std::min<ssize_t>(n, INT32_MAX)) : 0;
}

DateRef FolderItem::CreationDate() const
{
    struct statx sx;
    if (::statx(AT_FDCWD, path().c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        if ((sx.stx_mask & STATX_BTIME) && sx.stx_btime.tv_sec != 0)
            return DateRef::make(sx.stx_btime.tv_sec, static_cast<std::int32_t>(sx.stx_btime.tv_nsec));
        return DateRef::make(sx.stx_mtime.tv_sec, static_cast<std::int32_t>(sx.stx_mtime.tv_nsec));
    }
    return DateRef::make(0); // gone: the row that shows it is still drawn
}

DateRef FolderItem::ModificationDate() const
{
    struct stat st;
    if (::stat(path().c_str(), &st) != 0)
        return DateRef::make(0);
    return DateRef::make(st.st_mtim.tv_sec, static_cast<std::int32_t>(st.st_mtim.tv_nsec));
}

std::int64_t FolderItem::VolumeSize() const
{
    if (seams::current::volumeSizeProvider) {
        if (auto sizes = seams::current::volumeSizeProvider(path()))
            return sizes->total;
    }
    struct statvfs vfs;
    if (::statvfs(path().c_str(), &vfs) != 0)
        return 0;
    return static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::int64_t FolderItem::VolumeFreeSize() const
{
    if (seams::current::volumeSizeProvider) {
        if (auto sizes = seams::current::volumeSizeProvider(path()))
            return sizes->freeForUser;
    }
    struct statvfs vfs;
    if (::statvfs(path().c_str(), &vfs) != 0)
        return 0;
    return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

PictureRef FolderItem::IconImage(int size, int flags) const
{
    (void)flags;
    if (!Directory())
        return nullptr;
    return icons::bundleIconImage(path(), size);
}

PictureRef FolderItem::IconMask(int size, int flags) const
{
    (void)flags;
    if (!Directory())
        return nullptr;
    return icons::bundleIconMask(path(), size);
}

void FolderItem::Launch(bool activate) const
{
    // Bringing the started application to the front is the desktop's affair once it maps a window.
    (void)activate;
    struct stat st;
    if (::stat(path().c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (const std::optional<std::string> exe = bundle::executable(path()))
            process::startDetached(*exe, path());
        return;
    }
    if (S_ISREG(st.st_mode) && ::access(path().c_str(), X_OK) == 0) {
        const std::size_t slash = path().rfind('/');
        process::startDetached(path(), slash == 0 ? std::string("/") : path().substr(0, slash));
    }
}

PictureRef FolderItem::OpenAsPicture() const
{
    // The launcher's own pictures are small; this bounds what a replaced file can make us read.
    constexpr std::size_t kMaxPictureFileBytes = 64 << 20;
    std::optional<std::string> bytes = fileread::readRegularFile(path(), kMaxPictureFileBytes);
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
// Results remembered per file

namespace {

struct RememberedKey {
    std::string purpose;
    std::string path;
    friend bool operator==(const RememberedKey &, const RememberedKey &) = default;
};

struct RememberedKeyHash {
    std::size_t operator()(const RememberedKey &k) const
    {
        std::size_t seed = std::hash<std::string>{}(k.purpose);
        cache::hashInto(seed, k.path);
        return seed;
    }
};

struct Remembered {
    cache::FileStamp stamp;
    String text;
};

} // namespace

String RememberedForFile(const FolderItemRef &file, const char *purpose, const std::function<String()> &compute)
{
    static cache::LruCache<RememberedKey, Remembered, RememberedKeyHash> remembered(1u << 20);
    if (!file)
        return compute();
    struct stat st;
    if (::stat(file->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return compute();
    // The stamp is taken before compute() reads the file: a change made meanwhile leaves a newer
    // stamp on the file, and the next call computes again.
    const cache::FileStamp stamp = cache::FileStamp::of(st);
    RememberedKey key{purpose, file->path()};
    if (const Remembered *kept = remembered.find(key); kept && kept->stamp == stamp)
        return kept->text;
    String text = compute();
    const std::size_t bytes = 2 * (key.purpose.size() + key.path.size()) + text.bytes().size();
    remembered.insert(std::move(key), Remembered{stamp, text}, bytes);
    return text;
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
