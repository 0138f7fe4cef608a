#include "platform/files/Bundle.h"
#include "platform/files/FileRead.h"
#include "platform/files/QuotedText.h"
#include "platform/qt/Cache.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::bundle {

namespace {

// Real property lists hold a few kilobytes; one far larger is not an application's description,
// and reading it at every lookup would cost without bound.
constexpr std::size_t kMaxPropertyListBytes = 4 << 20;

// The top-level string values; with wanted keys, only those, and the parse stops once each of them
// has its value (the first of a repeated key is the one kept either way).
std::map<std::string, std::string> parseXml(const std::string &text,
                                            const std::vector<std::string_view> *wanted = nullptr)
{
    std::map<std::string, std::string> out;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    // The top-level dict of the <plist> element.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return out;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return out;
    QString key;
    bool haveKey = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("key")) {
            key = xml.readElementText();
            haveKey = true;
            continue;
        }
        if (haveKey && xml.name() == QLatin1String("string")) {
            std::string name = key.toStdString();
            if (wanted && std::find(wanted->begin(), wanted->end(), name) == wanted->end()) {
                xml.skipCurrentElement();
            } else {
                out.emplace(std::move(name), xml.readElementText().toStdString());
                if (wanted && out.size() == wanted->size())
                    return out;
            }
        } else {
            xml.skipCurrentElement();
        }
        haveKey = false;
    }
    return out;
}

// The old-style (NeXT) text form: { key = value; ... } with quoted or bare strings, arrays in
// parentheses, data in angle brackets and C comments.
class TextPlistParser {
public:
    explicit TextPlistParser(const std::string &s) : m_scan(s) {}

    std::map<std::string, std::string> topLevel()
    {
        std::map<std::string, std::string> out;
        if (!m_scan.next().is('{'))
            return out;
        for (;;) {
            const quotedtext::Token key = m_scan.next();
            if (key.kind == quotedtext::Kind::End || key.is('}') || !key.isString())
                return out;
            if (!m_scan.next().is('='))
                return out;
            std::string value;
            bool isString = false;
            if (!parseValue(value, isString))
                return out;
            if (isString)
                out.emplace(key.text, value);
            m_scan.skipSpace();
            m_scan.take(';');
        }
    }

private:
    bool parseValue(std::string &out, bool &isString)
    {
        isString = false;
        m_scan.skipSpace();
        if (m_scan.peek() == '<')
            return m_scan.skipPast('>');
        quotedtext::Token value = m_scan.next();
        if (value.is('{') || value.is('('))
            return skipNested();
        if (!value.isString())
            return false;
        isString = true;
        out = std::move(value.text);
        return true;
    }

    // Skips the rest of a dict or an array, its opening bracket read, strings inside it included.
    bool skipNested()
    {
        int depth = 1;
        while (depth > 0) {
            const quotedtext::Token t = m_scan.next();
            if (t.kind == quotedtext::Kind::End || t.kind == quotedtext::Kind::Unterminated)
                return false;
            if (t.is('{') || t.is('('))
                ++depth;
            else if (t.is('}') || t.is(')'))
                --depth;
        }
        return true;
    }

    quotedtext::Scanner m_scan;
};

// The file a path made from a bundle's property list resolves to, when that is a file inside the
// bundle: a name holding "../", or a link inside the bundle, must not make the bundle's
// description reach files elsewhere. The bundle is resolved once; the part below it is walked
// from there, and any link, ".", ".." or failure on that part leaves its resolution to realpath
// over the whole path.
std::optional<std::string> fileInsideBundle(const std::string &bundlePath, const std::string &relative, struct stat &st)
{
    char bundleReal[PATH_MAX];
    if (!::realpath(bundlePath.c_str(), bundleReal))
        return std::nullopt;
    std::string root(bundleReal);
    if (root != "/")
        root += '/';
    std::string file = root;
    bool walked = true;
    for (std::size_t at = 0; walked && at <= relative.size();) {
        std::size_t end = relative.find('/', at);
        if (end == std::string::npos)
            end = relative.size();
        const std::string_view part(relative.data() + at, end - at);
        at = end + 1;
        if (part.empty() || part == "." || part == "..") {
            walked = false;
            break;
        }
        if (file.size() > root.size())
            file += '/';
        file += part;
        char ignored;
        walked = ::readlink(file.c_str(), &ignored, 1) < 0 && errno == EINVAL; // not a link
    }
    if (!walked) {
        char fileReal[PATH_MAX];
        if (!::realpath((bundlePath + "/" + relative).c_str(), fileReal))
            return std::nullopt;
        file = fileReal;
    }
    if (file.compare(0, root.size(), root) != 0 || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return file;
}

// A property list's top-level string values: all of them, or only the wanted ones.
std::map<std::string, std::string> readPropertyListKeys(const std::string &path,
                                                        const std::vector<std::string_view> *wanted)
{
    const std::string text = fileread::readRegularFile(path, kMaxPropertyListBytes).value_or(std::string());
    std::size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    if (first >= text.size())
        return {};
    if (text[first] == '<')
        return parseXml(text, wanted);
    std::map<std::string, std::string> all = TextPlistParser(text).topLevel();
    if (!wanted)
        return all;
    std::map<std::string, std::string> out;
    for (const std::string_view key : *wanted) {
        if (auto it = all.find(std::string(key)); it != all.end())
            out.insert(std::move(*it));
    }
    return out;
}

// The keys the platform reads from a bundle's property lists, by file; only these are kept, so
// that a huge property list costs its parse once, not its size in memory, and the parse stops
// once they are found.
const std::vector<std::string_view> &keptKeys(const char *key)
{
    static const std::vector<std::string_view> info{"CFBundleExecutable", "CFBundleIconFile"};
    static const std::vector<std::string_view> flat{"NSExecutable", "NSIcon"};
    return std::find(info.begin(), info.end(), key) != info.end() ? info : flat;
}

struct ParsedList {
    cache::FileStamp stamp;
    std::shared_ptr<const std::map<std::string, std::string>> values;
};

// The property lists' values, parsed once while the file stays as it is: the icon lookups run
// at every paint of a row.
std::shared_ptr<const std::map<std::string, std::string>> cachedPropertyList(const std::string &path,
                                                                             const std::vector<std::string_view> &keys)
{
    static cache::LruCache<std::string, ParsedList> cache(2u << 20);
    static const auto none = std::make_shared<const std::map<std::string, std::string>>();
    // One entry per file and set of keys.
    const std::string cacheKey = path + '\n' + std::string(keys.front());
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        cache.erase(cacheKey);
        return none;
    }
    const cache::FileStamp stamp = cache::FileStamp::of(st);
    if (const ParsedList *kept = cache.find(cacheKey); kept && kept->stamp == stamp)
        return kept->values;
    std::map<std::string, std::string> found = readPropertyListKeys(path, &keys);
    std::size_t bytes = 2 * cacheKey.size();
    for (const auto &[key, value] : found)
        bytes += key.size() + value.size() + 96;
    auto values = std::make_shared<const std::map<std::string, std::string>>(std::move(found));
    cache.insert(cacheKey, ParsedList{stamp, values}, bytes);
    return values;
}

std::string lookup(const std::string &plist, const char *key)
{
    const auto values = cachedPropertyList(plist, keptKeys(key));
    const auto it = values->find(key);
    return it == values->end() ? std::string() : it->second;
}

std::string bundleBaseName(const std::string &bundlePath)
{
    std::string name = bundlePath.substr(bundlePath.rfind('/') + 1);
    if (name.size() > 4) {
        std::string suffix = name.substr(name.size() - 4);
        for (char &c : suffix)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (suffix == ".app")
            name.resize(name.size() - 4);
    }
    return name;
}

bool usableName(const std::string &name)
{
    return !name.empty();
}

} // namespace

std::map<std::string, std::string> readPropertyList(const std::string &path)
{
    return readPropertyListKeys(path, nullptr);
}

std::optional<std::string> executable(const std::string &bundlePath)
{
    // A property list is the bundle's own say, and it may name any path: only a program that
    // lies inside the bundle, once every link is followed, is the bundle's program. The program
    // starts from the path as the bundle names it.
    auto relativeName = [](const std::string &name) { return usableName(name) && name.front() != '/'; };
    std::vector<std::string> candidates; // below the bundle
    const std::string named = lookup(bundlePath + "/Contents/Info.plist", "CFBundleExecutable");
    if (relativeName(named))
        candidates.push_back("Contents/MacOS/" + named);
    const std::string flat = lookup(bundlePath + "/Resources/Info-gnustep.plist", "NSExecutable");
    if (relativeName(flat))
        candidates.push_back(flat);
    const std::string base = bundleBaseName(bundlePath);
    if (usableName(base)) {
        candidates.push_back("Contents/MacOS/" + base);
        candidates.push_back(base);
    }
    for (const std::string &relative : candidates) {
        struct stat st;
        const std::string path = bundlePath + "/" + relative;
        if (fileInsideBundle(bundlePath, relative, st) && ::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::nullopt;
}

std::optional<std::string> iconFile(const std::string &bundlePath)
{
    struct stat st;
    return iconFile(bundlePath, st);
}

std::optional<std::string> iconFile(const std::string &bundlePath, struct stat &st)
{
    std::string named = lookup(bundlePath + "/Contents/Info.plist", "CFBundleIconFile");
    if (usableName(named)) {
        if (named.substr(named.rfind('/') + 1).find('.') == std::string::npos)
            named += ".icns";
        if (auto path = fileInsideBundle(bundlePath, "Contents/Resources/" + named, st))
            return path;
    }
    const std::string flat = lookup(bundlePath + "/Resources/Info-gnustep.plist", "NSIcon");
    if (usableName(flat)) {
        if (auto path = fileInsideBundle(bundlePath, "Resources/" + flat, st))
            return path;
    }
    return std::nullopt;
}

} // namespace platform::bundle
