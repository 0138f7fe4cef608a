#pragma once

// Applications folders for the benchmarks: bundles as real applications ship them, each with an
// Info.plist of about 3 KB (executable, icon file, version text) and a 128 x 128 icon.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace bkfbench {

enum class IconKind { Png, Icns };

// A drawn icon (a disc and a bar) in one of a few colours, encoded once per kind and colour.
inline const QByteArray &iconBytes(IconKind kind, int variant)
{
    static std::map<std::pair<int, int>, QByteArray> encoded;
    QByteArray &bytes = encoded[{static_cast<int>(kind), variant % 8}];
    if (!bytes.isEmpty())
        return bytes;
    QImage icon(128, 128, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor::fromHsv((variant % 8) * 45, 180, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(8, 8, 112, 112);
        p.setBrush(QColor(250, 200, 40));
        p.drawRect(44, 30, 40, 68);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kind == IconKind::Png ? "png" : "icns");
    writer.write(icon);
    return bytes;
}

inline QByteArray infoPlist(const QByteArray &iconFile, int padTo = 2900)
{
    QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
                       "\t<key>CFBundleExecutable</key>\n\t<string>Example</string>\n"
                       "\t<key>CFBundleIconFile</key>\n\t<string>" +
                       iconFile + "</string>\n";
    for (int i = 0; plist.size() < padTo; ++i)
        plist += "\t<key>NSExampleSetting" + QByteArray::number(i) + "</key>\n\t<string>Value number " +
                 QByteArray::number(i) + " of the example bundle</string>\n";
    plist += "\t<key>CFBundleGetInfoString</key>\n\t<string>2.1, Copyright 2008 Example Makers</string>\n"
             "</dict>\n</plist>\n";
    return plist;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

/// A bundle at path (ending in ".app") with its plist, icon and executable.
inline void makeBundle(const QString &bundle, IconKind kind, int variant, int plistBytes = 2900)
{
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    const QByteArray iconFile = kind == IconKind::Png ? "Example.png" : "Example.icns";
    writeFile(bundle + QStringLiteral("/Contents/Resources/") + QString::fromLatin1(iconFile),
              iconBytes(kind, variant));
    writeFile(bundle + QStringLiteral("/Contents/Info.plist"), infoPlist(iconFile, plistBytes));
    writeFile(bundle + QStringLiteral("/Contents/MacOS/Example"), "#!/bin/sh\n");
}

/// An Applications folder of n bundles with PNG icons (and two entries that are not
/// applications), made once per n for the whole run.
inline const std::string &applicationsFolder(int bundles)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    static std::map<int, std::string> paths;
    auto &dir = folders[bundles];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString root = dir->path();
        char name[64];
        for (int i = 0; i < bundles; ++i) {
            std::snprintf(name, sizeof name, "/Application %05d.app", i);
            makeBundle(root + QString::fromLatin1(name), IconKind::Png, i);
        }
        QDir().mkpath(root + QStringLiteral("/Utilities"));
        writeFile(root + QStringLiteral("/readme.txt"), "read me\n");
        paths[bundles] = root.toStdString();
    }
    return paths[bundles];
}

} // namespace bkfbench
