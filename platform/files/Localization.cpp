#include "platform/files/Localization.h"
#include "platform/files/FolderItem.h"

#include "platform/files/FileRead.h"
#include "platform/files/QuotedText.h"
#include "platform/qt/Cache.h"
#include "platform/qt/Seams.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The languages to try, most specific first: "fr_CA" then "fr".
std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> raw;
    if (seams::current::language) {
        raw.push_back(*seams::current::language);
    } else {
        if (const char *list = std::getenv("LANGUAGE"); list && *list) {
            std::stringstream ss(list);
            std::string item;
            while (std::getline(ss, item, ':'))
                raw.push_back(item);
        }
        for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char *v = std::getenv(var); v && *v) {
                raw.emplace_back(v);
                break;
            }
        }
    }
    std::vector<std::string> out;
    auto add = [&](const std::string &s) {
        if (!s.empty() && s != "C" && s != "POSIX")
            for (const std::string &o : out)
                if (o == s)
                    return;
        if (!s.empty() && s != "C" && s != "POSIX")
            out.push_back(s);
    };
    for (std::string s : raw) {
        s = s.substr(0, s.find_first_of(".@"));
        add(s);
        const std::size_t sep = s.find_first_of("_-");
        if (sep != std::string::npos)
            add(s.substr(0, sep));
    }
    return out;
}

// One "Localizable.strings" file: lines "key" = "value"; with C-style escapes and comments.
std::map<std::string, std::string> parseStrings(const std::string &text)
{
    std::map<std::string, std::string> table;
    quotedtext::Scanner scan(text);
    // A byte-order mark is not part of the first key.
    scan.skipByteOrderMark();
    for (;;) {
        quotedtext::Token key = scan.next();
        if (key.kind != quotedtext::Kind::Quoted || !scan.next().is('='))
            break;
        quotedtext::Token value = scan.next();
        if (value.kind != quotedtext::Kind::Quoted)
            break;
        scan.skipSpace();
        scan.take(';');
        table[std::move(key.text)] = std::move(value.text);
    }
    return table;
}

// A strings file of the launcher's few dozen texts is a few kilobytes.
constexpr std::size_t kMaxStringsFileBytes = 4 << 20;

struct CachedTable {
    cache::FileStamp stamp;
    std::shared_ptr<const std::map<std::string, std::string>> table;
};

// Texts are asked for at every paint; a strings file is parsed once while it stays as it is.
std::shared_ptr<const std::map<std::string, std::string>> tableFor(const std::string &path)
{
    static cache::LruCache<std::string, CachedTable> cache(1u << 20);
    const std::optional<cache::FileStamp> stamp = cache::FileStamp::ofPath(path);
    if (!stamp) {
        cache.erase(path);
        return nullptr;
    }
    if (const CachedTable *kept = cache.find(path); kept && kept->stamp == *stamp)
        return kept->table;
    auto table = std::make_shared<const std::map<std::string, std::string>>(
        parseStrings(fileread::readRegularFile(path, kMaxStringsFileBytes).value_or(std::string())));
    std::size_t bytes = 2 * path.size();
    for (const auto &[key, value] : *table)
        bytes += key.size() + value.size() + 96;
    cache.insert(path, CachedTable{*stamp, table}, bytes);
    return table;
}

} // namespace

String System::_GetLocalizedString(const String &key, const String &defaultText)
{
    FolderItemRef resources = _GetApplicationBundleResources();
    if (!resources)
        return defaultText;
    for (const std::string &language : preferredLanguages()) {
        const std::string path = resources->path() + "/" + language + ".lproj/Localizable.strings";
        if (const auto table = tableFor(path)) {
            if (auto it = table->find(key.bytes()); it != table->end())
                return String(it->second, Encoding::UTF8);
        }
    }
    return defaultText;
}

} // namespace platform
