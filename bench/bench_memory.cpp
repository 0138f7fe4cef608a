// Resident memory of the drawing with large inputs. Run each alone in its own process
// (--benchmark_filter=BM_Memory...), since resident memory counts whatever ran before.

#include "BenchFixtures.h"

#include "launcher/BrackenfoldGlobals_FileSystem1.h"
#include "launcher/Window1.h"
#include "platform/qt/Widgets.h"
#include "platform/TestSeams.h"
#include "shared/Pictures.h"
#include "shared/gBrackenfoldGlobals1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using namespace platform;

// VmRSS and VmHWM of this process in MB.
std::pair<double, double> residentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    double rss = 0, hwm = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::stod(line.substr(6)) / 1024;
        else if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::stod(line.substr(6)) / 1024;
    }
    return {rss, hwm};
}

void setUp()
{
    seams::setBundleResourcesFolder(std::string(BKF_BUNDLE_DIR) + "/Contents/Resources");
    gBrackenfoldGlobals1::cr = Chr(13);
    gBrackenfoldGlobals1::colon = String(" : ", Encoding::UTF8);
    gBrackenfoldGlobals1::space = String(" ", Encoding::UTF8);
}

// Resident and peak memory, and resident memory once the allocator has handed back what is free
// (what is still held then is what the program keeps).
void report(benchmark::State &state)
{
    const auto [rss, hwm] = residentMb();
    state.counters["rss_MB"] = rss;
    state.counters["peak_MB"] = hwm;
    ::malloc_trim(0);
    state.counters["trimmed_MB"] = residentMb().first;
}

// Every row of a folder of 10,000 bundles drawn once, as paging through the whole list does.
void BM_MemoryPaging10000(benchmark::State &state)
{
    setUp();
    FolderItemRef folder = GetFolderItem(String(bkfbench::applicationsFolder(10000)));
    PictureRef cell = NewPicture(529, 100, 32);
    for (auto _ : state) {
        for (int i = 1; i <= folder->Count(); ++i) {
            if (FolderItemRef entry = folder->Item(i))
                BrackenfoldGlobals_FileSystem1::FS_DrawData(entry, cell->Graphics());
        }
    }
    report(state);
}

// The main window over 10,000 bundles, its list paged down from the first row to the last, each
// page painted as the window paints it.
void BM_MemoryWindowPaging10000(benchmark::State &state)
{
    setUp();
    ::setenv("BKF_APPLICATIONS_FOLDER", bkfbench::applicationsFolder(10000).c_str(), 1);
    seams::setShellRunner([](const std::string &) { return std::string(); });
    auto w = Window::New<Window1>();
    w->Show();
    QCoreApplication::processEvents();
    auto *list = static_cast<ListboxWidget *>(w->ListBox1->impl().widget.data());
    for (auto _ : state) {
        w->Event_Activate();
        for (int row = 0; row < w->ListBox1->ListCount(); row += 3) {
            w->ListBox1->ScrollPosition(row);
            list->viewport()->repaint();
        }
    }
    state.counters["rows"] = w->ListBox1->ListCount();
    report(state);
    forgetAllWindowsForTests();
    seams::setShellRunner({});
}

// Bundles whose Info.plist is padded to a size: the first paint of each, then a repaint of the
// first, timed (CPU of the whole process is what the benchmark's own columns show).
void largePlists(benchmark::State &state, int bundles, int plistBytes)
{
    setUp();
    QTemporaryDir dir;
    std::vector<FolderItemRef> items;
    for (int i = 0; i < bundles; ++i) {
        const QString bundle = dir.path() + QStringLiteral("/Large %1.app").arg(i);
        bkfbench::makeBundle(bundle, bkfbench::IconKind::Png, i, plistBytes);
        items.push_back(GetFolderItem(String(bundle.toStdString())));
    }
    PictureRef cell = NewPicture(529, 100, 32);
    for (const FolderItemRef &item : items)
        BrackenfoldGlobals_FileSystem1::FS_DrawData(item, cell->Graphics());
    double repaintMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        BrackenfoldGlobals_FileSystem1::FS_DrawData(items.front(), cell->Graphics());
        repaintMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    state.counters["repaint_ms"] = repaintMs;
    report(state);
}

void BM_MemoryPlist200MB(benchmark::State &state)
{
    largePlists(state, 1, 200 << 20);
}
void BM_MemoryPlists20x11MB(benchmark::State &state)
{
    largePlists(state, 20, 11 << 20);
}

} // namespace

BENCHMARK(BM_MemoryPaging10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryWindowPaging10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPlist200MB)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPlists20x11MB)->Iterations(5)->Unit(benchmark::kMillisecond);
