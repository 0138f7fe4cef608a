#pragma once

// Icon files for fixture bundles: ICNS files put together entry by entry, and PNG pictures.

#include "TestSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>
#include <vector>

namespace bkftest {

/// PNG bytes of a picture.
inline QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A square picture of one colour (alpha included), as PNG bytes.
inline QByteArray pngOf(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return pngOf(image);
}

/// One entry of an ICNS file: its four-character type and its data (PNG for the modern types).
struct IcnsEntry {
    QByteArray type;
    QByteArray data;
};

/// An ICNS file holding the entries in the order given.
inline QByteArray icnsOf(const std::vector<IcnsEntry> &entries)
{
    auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
        return b;
    };
    QByteArray body;
    for (const IcnsEntry &e : entries)
        body += e.type + be32(static_cast<quint32>(e.data.size() + 8)) + e.data;
    return QByteArray("icns") + be32(static_cast<quint32>(body.size() + 8)) + body;
}

/// A bundle in the Contents layout whose Info.plist names its executable "app" and, when iconName
/// is not empty, its icon file in Contents/Resources (written with the bytes given).
inline std::string makeIconBundle(const TempDir &dir, const std::string &name, const std::string &iconName,
                                  const QByteArray &iconBytes, const std::string &script = "#!/bin/sh\nexit 0\n")
{
    const std::string bundle = dir.makeBundle(name, "1.0", script);
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "\t<key>CFBundleExecutable</key>\n\t<string>app</string>\n";
    if (!iconName.empty()) {
        plist += "\t<key>CFBundleIconFile</key>\n\t<string>" + iconName + "</string>\n";
        std::string file = iconName;
        if (file.find('.') == std::string::npos)
            file += ".icns";
        dir.writeFile(name + "/Contents/Resources/" + file, iconBytes.toStdString());
    }
    plist += "</dict>\n</plist>\n";
    dir.writeFile(name + "/Contents/Info.plist", plist);
    return bundle;
}

} // namespace bkftest
