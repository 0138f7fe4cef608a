#include "platform/core/String.h"

#include "platform/qt/Seams.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

inline unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Byte offset of find inside text from offset `from`, default comparison; npos when absent.
std::size_t findFolded(std::string_view text, std::string_view find, std::size_t from)
{
    if (find.empty())
        return from <= text.size() ? from : std::string_view::npos;
    if (find.size() > text.size())
        return std::string_view::npos;
    const unsigned char first = foldAscii(static_cast<unsigned char>(find[0]));
    for (std::size_t i = from; i + find.size() <= text.size(); ++i) {
        if (foldAscii(static_cast<unsigned char>(text[i])) != first)
            continue;
        if (TextEquals(text.substr(i, find.size()), find))
            return i;
    }
    return std::string_view::npos;
}

} // namespace

String &String::operator+=(const String &other)
{
    m_fields.memo.reset();
    if (m_bytes.empty() && m_encoding == Encoding::Unknown)
        m_encoding = other.m_encoding;
    m_bytes += other.m_bytes;
    return *this;
}

bool operator==(const String &a, const String &b)
{
    return TextEquals(a.m_bytes, b.m_bytes);
}

bool TextEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::int64_t InStr(const String &text, const String &find, std::int64_t start)
{
    if (start < 1)
        start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    if (from > text.size())
        return 0;
    const std::size_t at = findFolded(text.bytes(), find.bytes(), from);
    return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

String LeftB(const String &text, std::int64_t count)
{
    if (count <= 0)
        return String(std::string(), text.encoding());
    return String(text.bytes().substr(0, static_cast<std::size_t>(count)), text.encoding());
}

String RightB(const String &text, std::int64_t count)
{
    if (count <= 0)
        return String(std::string(), text.encoding());
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(count), text.size());
    return String(text.bytes().substr(text.size() - n), text.encoding());
}

String MidB(const String &text, std::int64_t start, std::int64_t count)
{
    if (start < 1)
        start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= text.size())
        return String(std::string(), text.encoding());
    const std::size_t n = count < 0 ? std::string::npos : static_cast<std::size_t>(count);
    return String(text.bytes().substr(from, n), text.encoding());
}

std::int64_t LenB(const String &text)
{
    return static_cast<std::int64_t>(text.size());
}

namespace {
// findFolded for the field operations, which keep the count of the bytes they step over.
std::size_t findSeparator(std::string_view text, std::string_view separator, std::size_t from)
{
    const std::size_t at = findFolded(text, separator, from);
    seams::current::fieldBytesScanned += (at == std::string_view::npos ? text.size() : at + separator.size()) - from;
    return at;
}
} // namespace

std::int64_t CountFields(const String &text, const String &separator)
{
    if (separator.empty())
        return 1;
    auto &memo = text.m_fields.memo;
    if (memo && memo->separator == separator.bytes() && memo->count >= 0)
        return memo->count;
    std::int64_t n = 1;
    std::size_t pos = 0;
    while ((pos = findSeparator(text.bytes(), separator.bytes(), pos)) != std::string_view::npos) {
        ++n;
        pos += separator.size();
    }
    if (!memo || memo->separator != separator.bytes())
        memo = std::make_unique<String::FieldMemo>(String::FieldMemo{separator.bytes()});
    memo->count = n;
    return n;
}

String NthField(const String &text, const String &separator, std::int64_t index)
{
    if (index < 1)
        return String(std::string(), text.encoding());
    if (separator.empty())
        return index == 1 ? text : String(std::string(), text.encoding());
    auto &memo = text.m_fields.memo;
    if (!memo || memo->separator != separator.bytes())
        memo = std::make_unique<String::FieldMemo>(String::FieldMemo{separator.bytes()});
    if (memo->count >= 0 && index > memo->count)
        return String(std::string(), text.encoding());
    // Walking the fields in order starts each search where the last field began.
    std::int64_t i = 1;
    std::size_t begin = 0;
    if (memo->index >= 1 && memo->index <= index) {
        i = memo->index;
        begin = memo->begin;
    }
    for (; i < index; ++i) {
        const std::size_t at = findSeparator(text.bytes(), separator.bytes(), begin);
        if (at == std::string_view::npos) {
            memo->count = i;
            return String(std::string(), text.encoding());
        }
        begin = at + separator.size();
    }
    memo->index = index;
    memo->begin = begin;
    const std::size_t end = findSeparator(text.bytes(), separator.bytes(), begin);
    if (end == std::string_view::npos)
        memo->count = index;
    return String(text.bytes().substr(begin, end == std::string_view::npos ? std::string::npos : end - begin),
                  text.encoding());
}

String ReplaceAll(const String &text, const String &find, const String &replacement)
{
    if (find.empty())
        return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = findFolded(text.bytes(), find.bytes(), pos);
        if (at == std::string_view::npos)
            break;
        out.append(text.bytes(), pos, at - pos);
        out += replacement.bytes();
        pos = at + find.size();
    }
    out.append(text.bytes(), pos, std::string::npos);
    return String(std::move(out), text.encoding());
}

String Trim(const String &text)
{
    const std::string &b = text.bytes();
    std::size_t first = 0;
    std::size_t last = b.size();
    while (first < last && (b[first] == ' ' || b[first] == '\t'))
        ++first;
    while (last > first && (b[last - 1] == ' ' || b[last - 1] == '\t'))
        --last;
    return String(b.substr(first, last - first), text.encoding());
}

String Chr(std::uint32_t code)
{
    std::string s;
    if (code < 0x80) {
        s.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (code >> 6)));
        s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (code >> 12)));
        s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | ((code >> 18) & 0x07)));
        s.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return String(std::move(s), Encoding::UTF8);
}

int Asc(const String &text)
{
    return text.empty() ? 0 : static_cast<unsigned char>(text.bytes()[0]);
}

String Oct(std::uint64_t value)
{
    // Quoting writes one of these per byte: digits by hand, not through printf.
    char buf[24];
    char *end = buf + sizeof buf;
    char *p = end;
    do {
        *--p = static_cast<char>('0' + (value & 7));
        value >>= 3;
    } while (value != 0);
    return String(std::string(p, end));
}

String DefineEncoding(const String &text, Encoding encoding)
{
    return String(text.bytes(), encoding);
}

String Format(double value, const String &mask)
{
    const std::string &m = mask.bytes();
    const std::size_t dot = m.find('.');
    const std::string intPart = m.substr(0, dot);
    const bool group = intPart.find(',') != std::string::npos;
    const int minIntDigits = static_cast<int>(std::count(intPart.begin(), intPart.end(), '0'));
    int decimals = 0;
    if (dot != std::string::npos) {
        for (std::size_t i = dot + 1; i < m.size() && (m[i] == '0' || m[i] == '#'); ++i)
            ++decimals;
    }
    if (std::isnan(value))
        return String("NaN");
    if (std::isinf(value))
        return String(value < 0 ? "-INF" : "INF");

    const bool negative = std::signbit(value) && value != 0.0;
    double a = std::fabs(value);
    const double scale = std::pow(10.0, decimals);
    // Round half away from zero at the last decimal shown; the small nudge keeps 1.25 -> 1.3 even
    // where the binary value lies a hair below the half.
    double rounded = std::floor(a * scale + 0.5 + 1e-9) / scale;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    std::string digits(buf);
    std::string whole = digits.substr(0, digits.find('.'));
    std::string frac = decimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    while (static_cast<int>(whole.size()) < minIntDigits)
        whole.insert(whole.begin(), '0');
    if (whole == "0" && minIntDigits == 0 && decimals > 0)
        whole = "0";

    const QLocale locale = QLocale::system();
    const std::string groupSep = locale.groupSeparator().toStdString();
    const std::string decimalSep = locale.decimalPoint().toStdString();
    std::string out;
    if (group) {
        const std::size_t n = whole.size();
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(whole[i]);
            const std::size_t left = n - i - 1;
            if (left > 0 && left % 3 == 0)
                out += groupSep;
        }
    } else {
        out = whole;
    }
    if (decimals > 0)
        out += decimalSep + frac;
    const bool allZero = rounded == 0.0;
    if (negative && !allZero)
        out.insert(0, "-");
    return String(std::move(out), Encoding::UTF8);
}

std::int32_t ToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace platform
