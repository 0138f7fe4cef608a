// Builds a hostile Applications folder for the end-to-end run: names that trip up quoting and
// text handling, links that lead nowhere or in circles, FIFOs where files should be, broken and
// huge property lists, and icons whose decoding would cost without bound.
//
//   make_hostile_corpus FOLDER [HUGE_PLIST_MIB]
//
// FOLDER is made (it must not exist yet). The bundles named Racer*.app are ordinary ones that a
// test may rename, delete and recreate while the launcher runs.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_root;

void fail(const std::string &what)
{
    std::fprintf(stderr, "make_hostile_corpus: %s\n", what.c_str());
    std::exit(1);
}

void makeFolders(const std::string &path)
{
    for (std::size_t at = g_root.size() + 1; at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            fail("cannot make " + part);
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        fail("cannot make " + path);
}

void writeFile(const std::string &path, const std::string &bytes)
{
    makeFolders(path.substr(0, path.rfind('/')));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        fail("cannot write " + path);
}

std::string plist(const std::string &iconFile = "", const std::string &version = "1.0")
{
    std::string p = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                    "\t<key>CFBundleExecutable</key>\n\t<string>app</string>\n"
                    "\t<key>CFBundleGetInfoString</key>\n\t<string>" +
                    version + "</string>\n";
    if (!iconFile.empty())
        p += "\t<key>CFBundleIconFile</key>\n\t<string>" + iconFile + "</string>\n";
    return p + "</dict>\n</plist>\n";
}

// A bundle in the Contents layout; the executable only records that it ran (it never should).
std::string bundle(const std::string &name, const std::string &info)
{
    const std::string path = g_root + "/" + name;
    writeFile(path + "/Contents/Info.plist", info);
    writeFile(path + "/Contents/MacOS/app", "#!/bin/sh\necho \"$0\" >> /tmp/bkf-hostile-ran\n");
    ::chmod((path + "/Contents/MacOS/app").c_str(), 0755);
    return path;
}

std::string png(int size, Qt::GlobalColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string be32(std::uint32_t v)
{
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    return b;
}

std::string le(std::uint32_t v, int bytes)
{
    std::string b;
    for (int i = 0; i < bytes; ++i)
        b += static_cast<char>((v >> (8 * i)) & 0xff);
    return b;
}

// An ICNS file of `count` JPEG 2000 entries (which do not decode here), then one good entry.
std::string manyEntryIcns(int count)
{
    std::string body;
    const std::string jp2("\0\0\0\x0cjP  \r\n\x87\n not decoded here", 30);
    for (int i = 0; i < count; ++i)
        body += "ic07" + be32(static_cast<std::uint32_t>(jp2.size() + 8)) + jp2;
    const std::string good = png(32, Qt::darkGreen);
    body += "ic11" + be32(static_cast<std::uint32_t>(good.size() + 8)) + good;
    return "icns" + be32(static_cast<std::uint32_t>(body.size() + 8)) + body;
}

// A TIFF of `pages` pages of 8 x 8 grey pixels whose pixel data lie beyond the end of the file.
std::string manyPageTiff(int pages)
{
    std::string out("II*\0", 4);
    out += le(8, 4);
    const std::uint32_t ifdSize = 2 + 8 * 12 + 4;
    for (int p = 0; p < pages; ++p) {
        const std::uint32_t next = p + 1 < pages ? static_cast<std::uint32_t>(out.size()) + ifdSize : 0;
        out += le(8, 2);
        auto entry = [&out](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
            out += le(tag, 2) + le(type, 2) + le(1, 4) + (type == 3 ? le(value, 2) + le(0, 2) : le(value, 4));
        };
        entry(256, 3, 8);
        entry(257, 3, 8);
        entry(258, 3, 8);
        entry(259, 3, 1);
        entry(262, 3, 1);
        entry(273, 4, 0x7ffffff0);
        entry(278, 3, 8);
        entry(279, 4, 64);
        out += le(next, 4);
    }
    return out;
}

// The signature and header of a PNG that claims enormous dimensions, and nothing after.
std::string hugeDimensionPng()
{
    std::string ihdr = "IHDR" + be32(200000) + be32(200000) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(0) + std::string(64, '\0');
}

void fifo(const std::string &path)
{
    makeFolders(path.substr(0, path.rfind('/')));
    if (::mkfifo(path.c_str(), 0644) != 0)
        fail("cannot make the FIFO " + path);
}

void makeLink(const std::string &target, const std::string &name)
{
    if (::symlink(target.c_str(), (g_root + "/" + name).c_str()) != 0)
        fail("cannot link " + name);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        fail("usage: make_hostile_corpus FOLDER [HUGE_PLIST_MIB]");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the image writers
    g_root = argv[1];
    const int hugeMiB = argc > 2 ? std::atoi(argv[2]) : 50;
    if (::mkdir(g_root.c_str(), 0755) != 0)
        fail("cannot make " + g_root);

    // Names.
    for (const std::string &name :
         {std::string("Blank Name.app"), std::string("Quote's \"Double\".app"),
          std::string("Dollar $HOME $(id) `id`.app"), std::string("New\nLine.app"), std::string("Carriage\rReturn.app"),
          std::string("Bad \xff\xfe UTF-8.app"), std::string("-dash.app"), std::string(".Hidden.app"),
          std::string("Semi; rm -rf ~ #.app"), std::string("Back\\slash \\n.app"), std::string("Tab\tand *glob?.app"),
          std::string(240, 'L') + ".app"})
        bundle(name, plist());

    // Links: dangling, in circles, to the root.
    makeLink("/nonexistent/Nowhere.app", "Dangling.app");
    makeLink("Loop.app", "Loop.app");
    makeLink("LoopB.app", "LoopA.app");
    makeLink("LoopA.app", "LoopB.app");
    makeLink("/", "Root.app");

    // FIFOs as the property list, as the icon, and as an item of the folder.
    const std::string fifoPlist = bundle("FifoPlist.app", plist()) + "/Contents/Info.plist";
    ::unlink(fifoPlist.c_str());
    fifo(fifoPlist);
    fifo(bundle("FifoIcon.app", plist("icon.png")) + "/Contents/Resources/icon.png");
    fifo(g_root + "/Pipe.app");

    // Property lists: broken, binary, long-lined and huge.
    bundle("BrokenPlist.app", plist().substr(0, 90));
    bundle("BinaryPlist.app", std::string("bplist00\xd1\x01\x02\x00\xff\xff", 14));
    bundle("LongLine.app", "<key>CFBundleGetInfoString</key>\n" + std::string(8 << 20, 'v') + "\n");
    {
        std::string huge = plist().substr(0, plist().rfind("</dict>"));
        const std::string filler = "\t<key>Filler</key>\n\t<string>" + std::string(100, 'f') + "</string>\n";
        while (huge.size() < static_cast<std::size_t>(hugeMiB) << 20)
            huge += filler;
        bundle("HugePlist.app",
               huge + "\t<key>CFBundleGetInfoString</key>\n\t<string>huge</string>\n</dict>\n</plist>\n");
    }

    // Icons.
    writeFile(bundle("ManyIcns.app", plist("many")) + "/Contents/Resources/many.icns", manyEntryIcns(2000));
    writeFile(bundle("ManyTiff.app", plist("pages.tiff")) + "/Contents/Resources/pages.tiff", manyPageTiff(4000));
    writeFile(bundle("TruncatedPng.app", plist("cut.png")) + "/Contents/Resources/cut.png",
              png(128, Qt::blue).substr(0, 200));
    writeFile(bundle("HugePng.app", plist("huge.png")) + "/Contents/Resources/huge.png", hugeDimensionPng());
    bundle("EscapingIcon.app", plist("../../../../../../../../etc/passwd"));
    bundle("DeviceIcon.app", plist("zero.png"));
    ::symlink("/dev/zero", (g_root + "/DeviceIcon.app/Contents/Resources/zero.png").c_str());
    writeFile(bundle("GoodIcon.app", plist("good.png")) + "/Contents/Resources/good.png", png(256, Qt::red));

    // Ordinary bundles for racing changes.
    for (int i = 1; i <= 6; ++i)
        bundle("Racer" + std::to_string(i) + ".app", plist("", "racer " + std::to_string(i)));
    return 0;
}
