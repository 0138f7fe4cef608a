// The mount point of any line: what the parse gives must match a plain reading of the line form
// "<device> on <mount point> (<options>)", and the parse must survive any bytes.

#include "launcher/MountTable.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The default text comparison ignores the case of ASCII letters, " on " included.
std::string lowered(std::string s)
{
    for (char &c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::optional<std::string> reference(const std::string &line)
{
    if (line.empty() || line[0] != '/')
        return std::nullopt;
    const std::string low = lowered(line);
    const std::size_t on = low.find(" on ");
    if (on == std::string::npos)
        return std::nullopt;
    const std::size_t start = on + 4;
    const std::size_t next = low.find(" on ", start);
    const std::string s = line.substr(start, next == std::string::npos ? std::string::npos : next - start);
    const std::size_t paren = s.rfind('(');
    if (paren == std::string::npos || paren < 2)
        return std::nullopt; // no option list, or nothing before " ("
    return s.substr(0, paren - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    const std::optional<platform::String> got = MountPointOfLine(platform::String(line));
    const std::optional<std::string> want = reference(line);
    if (got.has_value() != want.has_value())
        std::abort();
    if (got && (got->bytes() != *want || got->empty()))
        std::abort();
    return 0;
}
