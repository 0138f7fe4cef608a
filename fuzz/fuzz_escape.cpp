// Quoting any bytes gives one ANSI-C quoted shell word of plain ASCII whose value, read back as
// bash reads it, is exactly those bytes.

#include "shared/gBrackenfoldGlobals1.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Reads "$'...'" with bash's rules for the escapes the quoting may write: "\" and one to three
// octal digits. Anything else inside the quotes is a failure: the quoting writes nothing else.
bool decode(const std::string &q, std::string &out)
{
    if (q.size() < 3 || q.compare(0, 2, "$'") != 0 || q.back() != '\'')
        return false;
    for (std::size_t i = 2; i + 1 < q.size();) {
        const char c = q[i];
        if (c == '/') {
            out += '/';
            ++i;
        } else if (c == '\\') {
            ++i;
            int value = 0, digits = 0;
            while (digits < 3 && i + 1 < q.size() && q[i] >= '0' && q[i] <= '7') {
                value = value * 8 + (q[i] - '0');
                ++i;
                ++digits;
            }
            if (digits == 0)
                return false;
            out += static_cast<char>(value & 0xff);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string quoted = gBrackenfoldGlobals1::Str_EscapeChars(platform::String(input)).bytes();
    std::size_t expectedLength = 3;
    for (unsigned char b : input)
        expectedLength += b == '/' ? 1 : b < 8 ? 2 : b < 64 ? 3 : 4;
    if (quoted.size() != expectedLength)
        std::abort();
    for (char c : quoted) {
        if (c < 0x20 || c > 0x7e)
            std::abort();
    }
    std::string decoded;
    if (!decode(quoted, decoded) || decoded != input)
        std::abort();
    return 0;
}
