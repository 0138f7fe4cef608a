// The remount when the main window opens, over a mount table of 20,000 lines: the parse of each
// line and the quoting of its mount point, with a shell that answers at once.

#include "launcher/Window1.h"
#include "platform/TestSeams.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_RemountParse(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    std::string table;
    for (int i = 0; i < lines; ++i)
        table +=
            "/dev/disk" + std::to_string(i) + "s1 on /Volumes/Disk " + std::to_string(i) + " (hfs, local, journaled)\n";
    std::int64_t commands = 0;
    platform::seams::setShellRunner([&](const std::string &line) {
        if (line == "mount")
            return table;
        ++commands;
        return std::string();
    });
    auto w = platform::Window::New<Window1>(); // its Open event reads the table and remounts
    for (auto _ : state) {
        commands = 0;
        w->Event_Open();
    }
    state.counters["commands"] = static_cast<double>(commands);
    platform::forgetAllWindowsForTests();
    platform::seams::setShellRunner({});
}

} // namespace

BENCHMARK(BM_RemountParse)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
