// The rebuild of the main window's list over Applications folders of growing size.

#include "launcher/Window1.h"
#include "platform/TestSeams.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

// One folder per size, made once: N bundles and a few entries that are not applications.
const std::string &applicationsFolder(int bundles)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    static std::map<int, std::string> paths;
    auto &dir = folders[bundles];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const std::string root = dir->path().toStdString();
        char name[64];
        for (int i = 0; i < bundles; ++i) {
            std::snprintf(name, sizeof name, "/Application %05d.app", i);
            ::mkdir((root + name).c_str(), 0755);
        }
        for (const char *other : {"/Utilities", "/readme.txt"})
            ::mkdir((root + other).c_str(), 0755);
        paths[bundles] = root;
    }
    return paths[bundles];
}

void BM_ListRebuild(benchmark::State &state)
{
    const int bundles = static_cast<int>(state.range(0));
    ::setenv("BKF_APPLICATIONS_FOLDER", applicationsFolder(bundles).c_str(), 1);
    platform::seams::setShellRunner([](const std::string &) { return std::string(); });
    auto w = platform::Window::New<Window1>();
    w->Show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w->Event_Activate();
        benchmark::DoNotOptimize(w->apps.Count());
    }
    if (w->apps.Count() != bundles)
        state.SkipWithError("the list does not hold every bundle");
    state.SetComplexityN(bundles);
    state.counters["rows"] = w->apps.Count();
    platform::_ForgetAllWindowsForTests(); // closing from code would ask for confirmation
    platform::seams::setShellRunner({});
}

} // namespace

BENCHMARK(BM_ListRebuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
