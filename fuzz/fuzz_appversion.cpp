// The version scan of a bundle's Info.plist over arbitrary file contents.

#include "shared/gBrackenfoldGlobals1.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Set once by the initialiser, then read for each input.
std::string g_bundle;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Both objects are static because they must outlive this function: the inputs are written into
    // the folder, which is removed when its object is destroyed.
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    g_bundle = dir.path().toStdString() + "/Fuzz.app";
    std::system(("mkdir -p '" + g_bundle + "/Contents'").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        // The stream's block ends before the scan, so the data is flushed and closed by then.
        // Truncation keeps the tail of a longer earlier input out.
        std::ofstream out(g_bundle + "/Contents/Info.plist", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    const platform::String version =
        gBrackenfoldGlobals1::FS_GetAppVersion(platform::GetFolderItem(platform::String(g_bundle)));
    const std::string &v = version.bytes();
    // One line at most, trimmed, and never longer than the file.
    if (v.size() > size || v.find_first_of("\r\n") != std::string::npos)
        std::abort();
    // The empty test comes first because front() and back() are undefined on an empty string.
    if (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t'))
        std::abort();
    return 0;
}
