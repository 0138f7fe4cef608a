// The rebuild of the main window's list at each activation, over Applications folders of growing
// size, and its floor: reading the folder and stating each entry.

#include "BenchFixtures.h"

#include "launcher/Window1.h"
#include "platform/TestSeams.h"
#include "platform/qt/Widgets.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves the event loop until the list has painted and has nothing left to bring up to date.
void waitForListPaint(platform::ListboxWidget *list, int paintsBefore)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) {
        QCoreApplication::processEvents();
        if (list->paintCount > paintsBefore && !list->rangeTimer.isActive())
            return;
        ::usleep(200);
    }
}

// One activation of a real main window shown off-screen: the whole rebuild with its yields, then
// the repaint of the list that follows it.
void BM_Activate(benchmark::State &state)
{
    const int bundles = static_cast<int>(state.range(0));
    ::setenv("BKF_APPLICATIONS_FOLDER", bkfbench::applicationsFolder(bundles).c_str(), 1);
    platform::seams::setBundleResourcesFolder(std::string(BKF_BUNDLE_DIR) + "/Contents/Resources");
    platform::seams::setShellRunner([](const std::string &) { return std::string(); });
    auto w = platform::Window::New<Window1>();
    w->Show();
    auto *list = static_cast<platform::ListboxWidget *>(w->ListBox1->impl().widget.data());
    waitForListPaint(list, 0);
    for (auto _ : state) {
        const int paints = list->paintCount;
        w->Event_Activate();
        waitForListPaint(list, paints);
    }
    if (w->apps.Count() != bundles)
        state.SkipWithError("the list does not hold every bundle");
    state.SetComplexityN(bundles);
    state.counters["rows"] = w->apps.Count();
    platform::forgetAllWindowsForTests(); // closing from code would ask for confirmation
    platform::seams::setShellRunner({});
    platform::seams::setBundleResourcesFolder(std::nullopt);
}

// The floor under a rebuild: the folder read and every entry stated, nothing else.
void BM_FloorReaddirStat(benchmark::State &state)
{
    const std::string &folder = bkfbench::applicationsFolder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DIR *dir = ::opendir(folder.c_str());
        std::size_t n = 0;
        while (const dirent *e = ::readdir(dir)) {
            struct stat st;
            const std::string path = folder + "/" + e->d_name;
            n += ::stat(path.c_str(), &st) == 0;
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

BENCHMARK(BM_Activate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FloorReaddirStat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
