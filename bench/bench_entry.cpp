// The drawing of one list entry: an application bundle with a real ICNS icon and a 3 KB
// Info.plist, drawn from scratch at every pass as the list does at every paint.

#include "launcher/BrackenfoldGlobals_FileSystem1.h"
#include "platform/TestSeams.h"
#include "shared/Pictures.h"
#include "shared/gBrackenfoldGlobals1.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Example.app with Contents/Info.plist of about 3 KB and Contents/Resources/Example.icns.
std::string exampleBundle()
{
    // The benchmark library may call the benchmark function several times, so the bundle is made
    // on the first call and reused. The static holder keeps the folder until the program exits,
    // when it is removed.
    static std::unique_ptr<QTemporaryDir> dir;
    if (dir)
        return dir->path().toStdString() + "/Example.app";
    dir = std::make_unique<QTemporaryDir>();
    const QString bundle = dir->path() + QStringLiteral("/Example.app");
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));

    QImage icon(128, 128, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill gives the area around the shapes a known,
    // transparent value.
    icon.fill(Qt::transparent);
    {
        // The painter lives only in this block, so drawing has ended before the writer reads the
        // image.
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 120, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(8, 8, 112, 112);
        p.setBrush(QColor(250, 200, 40));
        p.drawRect(44, 30, 40, 68);
    }
    QImageWriter writer(bundle + QStringLiteral("/Contents/Resources/Example.icns"), "icns");
    writer.write(icon);

    QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
                       "\t<key>CFBundleExecutable</key>\n\t<string>Example</string>\n"
                       "\t<key>CFBundleIconFile</key>\n\t<string>Example</string>\n";
    // The loop stops on the size of the text, not on i, which only keeps the added keys distinct.
    for (int i = 0; plist.size() < 2900; ++i)
        plist += "\t<key>NSExampleSetting" + QByteArray::number(i) + "</key>\n\t<string>Value number " +
                 QByteArray::number(i) + " of the example bundle</string>\n";
    // The info string comes after the padding, so a scan from the top has to pass all of it first.
    plist += "\t<key>CFBundleGetInfoString</key>\n\t<string>2.1, Copyright 2008 Example Makers</string>\n"
             "</dict>\n</plist>\n";
    QFile f(bundle + QStringLiteral("/Contents/Info.plist"));
    if (f.open(QIODevice::WriteOnly))
        f.write(plist);
    f.close();
    QFile exe(bundle + QStringLiteral("/Contents/MacOS/Example"));
    if (exe.open(QIODevice::WriteOnly))
        exe.write("#!/bin/sh\n");
    return bundle.toStdString();
}

void BM_EntryDraw(benchmark::State &state)
{
    using namespace platform;
    seams::setBundleResourcesFolder(std::string(BKF_BUNDLE_DIR) + "/Contents/Resources");
    // The entry's text is joined from these three globals. Global_Initialise() is not called here,
    // so they are set by hand.
    gBrackenfoldGlobals1::cr = Chr(13);
    gBrackenfoldGlobals1::colon = String(" : ", Encoding::UTF8);
    gBrackenfoldGlobals1::space = String(" ", Encoding::UTF8);
    FolderItemRef item = GetFolderItem(String(exampleBundle()));
    // 1: the bundle's own ICNS icon is drawn; 0: the folder picture stands in for it.
    state.counters["own_icon"] = item->IconImage(128, 0) ? 1 : 0;
    // After SkipWithError the timed loop makes no pass, yet the function runs on and still resets
    // the resources folder at its end.
    if (!shadedmask())
        state.SkipWithError("the bundle's pictures are missing");
    // The cell is as tall as one row of the main window's list.
    PictureRef cell = NewPicture(529, 100, 32);
    GraphicsRef g = cell->Graphics();
    for (auto _ : state) {
        BrackenfoldGlobals_FileSystem1::FS_DrawData(item, g);
        // Makes the compiler treat the drawn pixels as used, so the drawing cannot be optimised
        // away.
        benchmark::ClobberMemory();
    }
    seams::setBundleResourcesFolder(std::nullopt);
}

} // namespace

BENCHMARK(BM_EntryDraw)->Unit(benchmark::kMicrosecond);
