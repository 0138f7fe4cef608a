// The drawing of one list entry, as the list does it at every paint of a row: a bundle seen
// before, a bundle no cache has seen, and a page scrolled back to after thousands of others; and
// its floor, one decode of a 128 x 128 PNG icon.

#include "BenchFixtures.h"

#include "launcher/BrackenfoldGlobals_FileSystem1.h"
#include "platform/TestSeams.h"
#include "platform/qt/QtBridge.h"
#include "shared/Pictures.h"
#include "shared/gBrackenfoldGlobals1.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace platform;

void setUpDrawing(benchmark::State &state)
{
    seams::setBundleResourcesFolder(std::string(BKF_BUNDLE_DIR) + "/Contents/Resources");
    gBrackenfoldGlobals1::cr = Chr(13);
    gBrackenfoldGlobals1::colon = String(" : ", Encoding::UTF8);
    gBrackenfoldGlobals1::space = String(" ", Encoding::UTF8);
    if (!shadedmask())
        state.SkipWithError("the bundle's pictures are missing");
}

// A row's cell as the list paints it: a painter on the list's picture, lent for the row.
struct Cell {
    QImage image{529, 100, QImage::Format_RGB32};
    QPainter painter{&image};
    GraphicsRef g = makePainterGraphics(&painter, 529, 100);
};

// Example.app with an ICNS icon, made once.
std::string exampleBundle()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        bkfbench::makeBundle(dir->path() + QStringLiteral("/Example.app"), bkfbench::IconKind::Icns, 0);
    }
    return dir->path().toStdString() + "/Example.app";
}

// A row seen before: everything it asks for is known already.
void BM_EntryDraw(benchmark::State &state)
{
    setUpDrawing(state);
    FolderItemRef item = GetFolderItem(String(exampleBundle()));
    // 1: the bundle's own ICNS icon is drawn; 0: the folder picture stands in for it.
    state.counters["own_icon"] = item->IconImage(128, 0) ? 1 : 0;
    Cell cell;
    const GraphicsRef &g = cell.g;
    for (auto _ : state) {
        BrackenfoldGlobals_FileSystem1::FS_DrawData(item, g);
        benchmark::ClobberMemory();
    }
    seams::setBundleResourcesFolder(std::nullopt);
}

// A row of a bundle that no cache has seen: new files at each pass, ICNS and PNG icons by turns.
void BM_EntryDrawCold(benchmark::State &state)
{
    setUpDrawing(state);
    Cell cell;
    const GraphicsRef &g = cell.g;
    auto dir = std::make_unique<QTemporaryDir>();
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (made % 500 == 499)
            dir = std::make_unique<QTemporaryDir>();
        const QString bundle = dir->path() + QStringLiteral("/Cold %1.app").arg(made);
        bkfbench::makeBundle(bundle, made % 2 ? bkfbench::IconKind::Png : bkfbench::IconKind::Icns, made);
        ++made;
        FolderItemRef item = GetFolderItem(String(bundle.toStdString()));
        state.ResumeTiming();
        BrackenfoldGlobals_FileSystem1::FS_DrawData(item, g);
        benchmark::ClobberMemory();
    }
    seams::setBundleResourcesFolder(std::nullopt);
}

// Scrolling back up through the last pages after paging down through a folder of 10,000 bundles:
// one pass draws one page (four rows of the main window's list) seen a moment ago.
void BM_ScrollBack(benchmark::State &state)
{
    setUpDrawing(state);
    constexpr int kRows = 10000, kPage = 4, kPagesBack = 8;
    FolderItemRef folder = GetFolderItem(String(bkfbench::applicationsFolder(kRows)));
    std::vector<FolderItemRef> items;
    for (int i = 1; i <= folder->Count(); ++i) {
        if (FolderItemRef entry = folder->Item(i); entry && RightB(entry->Name(), 4) == ".app")
            items.push_back(entry);
    }
    Cell cell;
    const GraphicsRef &g = cell.g;
    for (const FolderItemRef &item : items)
        BrackenfoldGlobals_FileSystem1::FS_DrawData(item, g);
    const int rows = static_cast<int>(items.size());
    int back = 1;
    for (auto _ : state) {
        const int first = rows - back * kPage;
        for (int row = first; row < first + kPage; ++row)
            BrackenfoldGlobals_FileSystem1::FS_DrawData(items[static_cast<std::size_t>(row)], g);
        benchmark::ClobberMemory();
        back = back % kPagesBack + 1;
    }
    state.counters["rows_per_page"] = kPage;
    seams::setBundleResourcesFolder(std::nullopt);
}

// The floor under a new row: one decode of a 128 x 128 PNG icon.
void BM_FloorPngDecode(benchmark::State &state)
{
    const QByteArray &png = bkfbench::iconBytes(bkfbench::IconKind::Png, 0);
    for (auto _ : state) {
        QImage image = QImage::fromData(png, "PNG");
        benchmark::DoNotOptimize(image.bits());
    }
}

} // namespace

BENCHMARK(BM_EntryDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntryDrawCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorPngDecode)->Unit(benchmark::kMicrosecond);
