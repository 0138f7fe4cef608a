#include "platform/files/IconReader.h"

#include "platform/files/Bundle.h"
#include "platform/files/FileRead.h"
#include "platform/qt/Cache.h"
#include "platform/qt/QtBridge.h"
#include "platform/qt/Seams.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <tuple>

namespace platform {

namespace {

// Pixel size of the ICNS entry types; the reader does not give an entry's size before decoding it.
int icnsEntrySize(const QByteArray &type)
{
    // clang-format off
    static const std::map<QByteArray, int> sizes{
        {"ics#", 16}, {"ics4", 16}, {"ics8", 16}, {"is32", 16}, {"icp4", 16},
        {"ICON", 32}, {"ICN#", 32}, {"icl4", 32}, {"icl8", 32}, {"il32", 32}, {"icp5", 32}, {"ic11", 32},
        {"ich#", 48}, {"ich4", 48}, {"ich8", 48}, {"ih32", 48},
        {"icp6", 64}, {"ic12", 64},
        {"it32", 128}, {"ic07", 128},
        {"ic08", 256}, {"ic13", 256},
        {"ic09", 512}, {"ic14", 512},
        {"ic10", 1024},
    };
    // clang-format on
    const auto it = sizes.find(type);
    return it == sizes.end() ? 0 : it->second;
}

QImage scaledSquare(const QImage &image, int size)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.width() == size && argb.height() == size)
        return argb;
    const QImage fitted = argb.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (fitted.width() == size && fitted.height() == size)
        return fitted.convertToFormat(QImage::Format_ARGB32);
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter p(&square);
    p.drawImage((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    return square;
}

// What one icon may cost. A hostile file can hold thousands of entries that do not decode, or a
// picture of enormous dimensions: the entry table is read once, a few of the nearest entries are
// tried, and past the time budget no further one is; then the icon counts as missing and the
// caller's stand-in picture is drawn.
constexpr std::size_t kMaxIconFileBytes = 32 << 20;
constexpr int kMaxDecodeAttempts = 3;
constexpr int kMaxEntriesExamined = 64; // of formats other than ICNS, whose table is read here
constexpr std::int64_t kDecodeBudgetNs = 50 * 1000000;
constexpr qint64 kMaxPixels = 2048 * 2048; // twice the largest ICNS entry each way
constexpr int kAllocationLimitMiB = 32;

quint32 be32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

QByteArray be32Bytes(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    return b;
}

// One entry of an ICNS file: its type and where its bytes lie (header included).
struct IcnsEntry {
    QByteArray type;
    qsizetype offset;
    qsizetype length;
};

// The entry table of an ICNS file: "icns", the file's length, then entries of a four-character
// type, a big-endian length that counts the entry's own eight header bytes, and the data. The
// table ends at the first entry that does not fit.
std::vector<IcnsEntry> icnsEntries(const QByteArray &bytes)
{
    std::vector<IcnsEntry> out;
    if (bytes.size() < 8 || !bytes.startsWith("icns"))
        return out;
    const qsizetype total = std::min<qsizetype>(bytes.size(), be32(bytes.constData() + 4));
    qsizetype at = 8;
    while (at + 8 <= total) {
        const qsizetype length = be32(bytes.constData() + at + 4);
        if (length < 8 || length > total - at)
            break;
        out.push_back({bytes.mid(at, 4), at, length});
        at += length;
    }
    return out;
}

// The entry that holds the mask of an old-style entry, which the decoder needs beside it.
QByteArray icnsMaskType(const QByteArray &type)
{
    // clang-format off
    static const std::map<QByteArray, QByteArray> masks{
        {"is32", "s8mk"}, {"il32", "l8mk"}, {"ih32", "h8mk"}, {"it32", "t8mk"},
        {"ics4", "ics#"}, {"ics8", "ics#"}, {"icl4", "ICN#"}, {"icl8", "ICN#"}, {"ich4", "ich#"}, {"ich8", "ich#"},
    };
    // clang-format on
    const auto it = masks.find(type);
    return it == masks.end() ? QByteArray() : it->second;
}

// An entry to try: where it comes from, and its pixel size (0: unknown until decoded).
struct Candidate {
    int index = 0;       // the image's number in the file (formats other than ICNS)
    QByteArray icnsFile; // an ICNS file of this entry alone (and its mask)
    QByteArray png;      // an entry that is a PNG file, read as one (a view of the file's bytes)
    int entrySize = 0;
};

bool isPng(const char *data, qsizetype size)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

std::vector<Candidate> icnsCandidates(const QByteArray &bytes, const std::vector<IcnsEntry> &entries)
{
    std::map<QByteArray, const IcnsEntry *> byType;
    for (const IcnsEntry &e : entries)
        byType.emplace(e.type, &e);
    std::vector<Candidate> out;
    for (const IcnsEntry &e : entries) {
        const int size = icnsEntrySize(e.type);
        if (size == 0)
            continue; // a mask, a table of contents, a name...
        Candidate c;
        c.entrySize = size;
        // Newer entries hold a whole PNG file: it goes to the PNG reader as it is.
        if (const char *data = bytes.constData() + e.offset + 8; isPng(data, e.length - 8)) {
            c.png = QByteArray::fromRawData(data, e.length - 8);
            out.push_back(std::move(c));
            continue;
        }
        c.icnsFile = bytes.mid(e.offset, e.length);
        if (const auto m = byType.find(icnsMaskType(e.type)); m != byType.end() && m->second != &e)
            c.icnsFile += bytes.mid(m->second->offset, m->second->length);
        c.icnsFile = QByteArray("icns") + be32Bytes(static_cast<quint32>(c.icnsFile.size() + 8)) + c.icnsFile;
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<Candidate> otherCandidates(const QByteArray &bytes, std::int64_t deadlineNs)
{
    std::vector<Candidate> out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    for (int i = 0; i < kMaxEntriesExamined && cache::monotonicNs() < deadlineNs; ++i) {
        Candidate c;
        c.index = i;
        if (reader.size().isValid())
            c.entrySize = std::max(reader.size().width(), reader.size().height());
        out.push_back(std::move(c));
        if (!reader.jumpToNextImage())
            break;
    }
    return out;
}

QImage decode(const QByteArray &bytes, const Candidate &c)
{
    QBuffer buffer;
    QByteArray format;
    if (!c.png.isNull()) {
        buffer.setData(c.png);
        format = "png";
    } else if (!c.icnsFile.isEmpty()) {
        buffer.setData(c.icnsFile);
        format = "icns";
    } else {
        buffer.setData(bytes);
    }
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(kAllocationLimitMiB);
    if (c.index > 0 && !reader.jumpToImage(c.index))
        return QImage();
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        return QImage(); // far larger than any icon is drawn: not worth its decoding time and memory
    ++seams::current::iconDecodeAttempts;
    return reader.read();
}

// Reads the entry of an image file nearest to the size, choosing it before decoding where the
// format tells entry sizes; a null image when no entry decodes within the bounds above.
QImage readNearest(const std::string &path, int size)
{
    const std::int64_t startNs = cache::monotonicNs();
    const std::optional<std::string> file =
        fileread::readRegularFile(path, kMaxIconFileBytes, fileread::FinalLink::Refuse);
    if (!file)
        return QImage();
    const QByteArray bytes = QByteArray::fromStdString(*file);
    // An ICNS file is never handed whole to the decoder: each decode would read its whole entry
    // table again, which made a file of many entries cost quadratic time.
    // A PNG file holds one picture: it needs no probe of its entries before its decode.
    std::vector<Candidate> candidates;
    if (bytes.startsWith("icns"))
        candidates = icnsCandidates(bytes, icnsEntries(bytes));
    else if (isPng(bytes.constData(), bytes.size()))
        candidates.emplace_back().png = bytes;
    else
        candidates = otherCandidates(bytes, startNs + kDecodeBudgetNs);
    // Nearest first; of two as near, the larger, which scales down better; unknown sizes last.
    std::stable_sort(candidates.begin(), candidates.end(), [size](const Candidate &a, const Candidate &b) {
        if ((a.entrySize == 0) != (b.entrySize == 0))
            return b.entrySize == 0;
        return std::make_tuple(std::abs(a.entrySize - size), -a.entrySize) <
               std::make_tuple(std::abs(b.entrySize - size), -b.entrySize);
    });
    QImage best;
    int bestDistance = 0;
    int attempts = 0;
    for (const Candidate &c : candidates) {
        if (attempts == kMaxDecodeAttempts || (attempts > 0 && cache::monotonicNs() - startNs > kDecodeBudgetNs))
            break;
        ++attempts;
        const QImage image = decode(bytes, c);
        if (image.isNull())
            continue; // an entry the plugins cannot decode (JPEG 2000, say): the next nearest
        if (c.entrySize != 0)
            return image;
        const int distance = std::abs(std::max(image.width(), image.height()) - size);
        if (best.isNull() || distance < bestDistance) {
            best = image;
            bestDistance = distance;
        }
    }
    return best;
}

// A bundle's icon at a size, ready to hand out: the picture flattened over white and its mask
// (black where the icon is opaque, grey by its alpha).
struct Icon {
    QImage image;
    QImage mask;
};

Icon makeIcon(const QImage &withAlpha)
{
    Icon icon;
    const QImage argb = withAlpha.convertToFormat(QImage::Format_ARGB32);
    icon.image = QImage(argb.size(), QImage::Format_RGB32);
    icon.mask = QImage(argb.size(), QImage::Format_RGB32);
    const int width = argb.width(), height = argb.height();
    for (int y = 0; y < height; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        auto *img = reinterpret_cast<QRgb *>(icon.image.scanLine(y));
        auto *msk = reinterpret_cast<QRgb *>(icon.mask.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int a = qAlpha(src[x]);
            // Most of an icon is wholly opaque or wholly transparent.
            if (a == 255) {
                img[x] = src[x];
                msk[x] = 0xff000000u;
                continue;
            }
            if (a == 0) {
                img[x] = 0xffffffffu;
                msk[x] = 0xffffffffu;
                continue;
            }
            auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            img[x] = qRgb(over(qRed(src[x])), over(qGreen(src[x])), over(qBlue(src[x])));
            const int grey = 255 - a;
            msk[x] = qRgb(grey, grey, grey);
        }
    }
    return icon;
}

struct IconKey {
    std::string file;
    int size;
    friend bool operator==(const IconKey &, const IconKey &) = default;
};

struct IconKeyHash {
    std::size_t operator()(const IconKey &k) const
    {
        std::size_t seed = std::hash<std::string>{}(k.file);
        cache::hashInto(seed, k.size);
        return seed;
    }
};

struct KeptIcon {
    cache::FileStamp stamp;
    std::shared_ptr<const Icon> icon; // null: the file holds no picture that decodes
};

// Decoded icons are kept while their file is unchanged, as a desktop's icon service keeps them.
std::shared_ptr<const Icon> lookupIcon(const std::string &bundlePath, int size)
{
    static cache::LruCache<IconKey, KeptIcon, IconKeyHash> icons(6u << 20);
    struct stat st;
    const std::optional<std::string> file = bundle::iconFile(bundlePath, st);
    if (!file)
        return nullptr;
    const std::optional<cache::FileStamp> stamp = cache::FileStamp::of(st);
    IconKey key{*file, size};
    if (const KeptIcon *kept = icons.find(key); kept && kept->stamp == *stamp)
        return kept->icon;
    const QImage decoded = readNearest(*file, size);
    std::shared_ptr<const Icon> icon;
    std::size_t bytes = 2 * file->size();
    if (!decoded.isNull()) {
        auto made = std::make_shared<Icon>(makeIcon(scaledSquare(decoded, size)));
        bytes += static_cast<std::size_t>(made->image.sizeInBytes() + made->mask.sizeInBytes());
        icon = std::move(made);
    }
    icons.insert(std::move(key), KeptIcon{*stamp, icon}, bytes);
    return icon;
}

std::shared_ptr<const Icon> bundleIcon(const std::string &bundlePath, int size)
{
    if (size < 1)
        return nullptr;
    // The image and the mask are asked for one after the other: the second finds the first's answer.
    static struct {
        std::string bundlePath;
        int size = 0;
        std::int64_t atNs = 0;
        std::shared_ptr<const Icon> icon;
    } last;
    const std::int64_t nowNs = cache::monotonicNs();
    if (last.atNs != 0 && nowNs - last.atNs < cache::kFreshNs && last.size == size && last.bundlePath == bundlePath)
        return last.icon;
    last.icon = lookupIcon(bundlePath, size);
    last.bundlePath = bundlePath;
    last.size = size;
    last.atNs = nowNs;
    return last.icon;
}

PictureRef wrap(const QImage &image)
{
    auto impl = std::make_unique<Picture::Impl>();
    impl->image = image; // shared until someone draws into it
    return PictureRef(std::make_shared<Picture>(std::move(impl)));
}

} // namespace

PictureRef icons::bundleIconImage(const std::string &bundlePath, int size)
{
    const std::shared_ptr<const Icon> icon = bundleIcon(bundlePath, size);
    return icon ? wrap(icon->image) : nullptr;
}

PictureRef icons::bundleIconMask(const std::string &bundlePath, int size)
{
    const std::shared_ptr<const Icon> icon = bundleIcon(bundlePath, size);
    return icon ? wrap(icon->mask) : nullptr;
}

} // namespace platform
