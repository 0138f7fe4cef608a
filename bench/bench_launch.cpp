// The quoting of a long path, and a launch from the press of the Launch button to the started
// program, with a shell that records its command lines.

#include "launcher/Window1.h"
#include "platform/TestSeams.h"
#include "shared/gBrackenfoldGlobals1.h"
#include "tests/support/Icons.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

void BM_EscapeChars1024(benchmark::State &state)
{
    std::string path;
    // The piece is 41 bytes long, so the loop stops after 25 copies at 1025 bytes.
    while (path.size() < 1024)
        path += "/Applications/Caf\xc3\xa9 & Co's Tool \"Pro\".app";
    // Cuts one byte, the final ASCII "p", so the text is exactly the 1024 bytes per pass that
    // SetBytesProcessed counts and no UTF-8 sequence is split.
    path.resize(1024);
    const platform::String text(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(gBrackenfoldGlobals1::Str_EscapeChars(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}

void BM_LaunchApp(benchmark::State &state)
{
    bkftest::TempDir dir;
    const std::string apps = dir.makeFolder("Applications");
    bkftest::makeIconBundle(
        dir, "Applications/Alpha Tool.app", "alpha",
        bkftest::icnsOf({{"ic07", bkftest::pngOf(128, Qt::green)}, {"ic09", bkftest::pngOf(512, Qt::blue)}}));
    dir.makeBundle("Applications/Beta.app");
    // The script only appends its second argument to the log as one line and does not execute it,
    // so the log grows with each press.
    const std::string shell = dir.writeFile("shell", "#!/bin/sh\nprintf '%s\\n' \"$2\" >> '" + dir.file("log") + "'\n");
    ::chmod(shell.c_str(), 0755);
    ::setenv("BKF_APPLICATIONS_FOLDER", apps.c_str(), 1);
    ::setenv("BKF_SHELL", shell.c_str(), 1);
    platform::seams::setBundleResourcesFolder(bkftest::bundleResources());

    auto w = platform::Window::New<Window1>();
    w->Show();
    QCoreApplication::processEvents();
    // The activation rebuilds the list from the folder set above, so it comes after the
    // environment is set and stays outside the timed presses.
    w->Event_Activate();
    for (auto _ : state) {
        w->PushButton1->Push(); // returns once the program has been started
    }
    state.counters["rows"] = w->apps.Count();
    // The window is forgotten rather than closed, since closing it from code would ask for
    // confirmation.
    platform::forgetAllWindowsForTests();
    platform::seams::setBundleResourcesFolder(std::nullopt);
    ::unsetenv("BKF_SHELL");
    ::unsetenv("BKF_APPLICATIONS_FOLDER");
}

} // namespace

BENCHMARK(BM_EscapeChars1024)->Unit(benchmark::kMicrosecond);
// The fixed count limits how many shells a run starts.
BENCHMARK(BM_LaunchApp)->Unit(benchmark::kMillisecond)->Iterations(100);
