#pragma once

// Texts (bytes tagged with an encoding) and the text functions that work on them.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>

namespace platform {

/// The encodings a text can be tagged with. The tag travels with the bytes and never changes them.
enum class Encoding { Unknown, UTF8, ASCII };

namespace Encodings {
inline constexpr Encoding UTF8 = Encoding::UTF8;
inline constexpr Encoding ASCII = Encoding::ASCII;
} // namespace Encodings

/// A text: a string of bytes tagged with an encoding.
///
/// A text remembers where its last field was found (CountFields, NthField), so that walking its
/// fields one after the other costs one pass over the text. The memory is not shared between
/// copies, and a text is used by one thread at a time.
///
/// Equality between texts is the platform's default text comparison: the bytes are compared with
/// ASCII letters taken without regard to case ("APPL" equals "appl"); every other byte must match.
/// Use bytes() for an exact comparison.
class String {
public:
    String() = default;
    String(const char *s) : m_bytes(s ? s : "") {}
    String(std::string bytes, Encoding enc = Encoding::Unknown) : m_bytes(std::move(bytes)), m_encoding(enc) {}
    String(std::string_view bytes) : m_bytes(bytes) {}

    const std::string &bytes() const { return m_bytes; }
    const char *c_str() const { return m_bytes.c_str(); }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    Encoding encoding() const { return m_encoding; }

    String &operator+=(const String &other);
    friend String operator+(String a, const String &b) { return a += b; }
    friend String operator+(String a, const char *b) { return a += String(b); }
    friend String operator+(const char *a, const String &b) { return String(a) += b; }

    friend bool operator==(const String &a, const String &b);
    friend bool operator==(const String &a, const char *b) { return a == String(b); }

private:
    friend std::int64_t CountFields(const String &text, const String &separator);
    friend String NthField(const String &text, const String &separator, std::int64_t index);

    // Where the last field of this text was found, for one separator.
    struct FieldMemo {
        std::string separator;
        std::int64_t index = 0;  // the field, counted from 1; 0 for none yet
        std::size_t begin = 0;   // its first byte
        std::int64_t count = -1; // the number of fields; -1 until counted
    };
    // Copies and moves start without a memo: it describes the bytes of one object.
    struct FieldMemoHolder {
        FieldMemoHolder() = default;
        FieldMemoHolder(const FieldMemoHolder &) noexcept {}
        FieldMemoHolder &operator=(const FieldMemoHolder &) noexcept
        {
            memo.reset();
            return *this;
        }
        std::unique_ptr<FieldMemo> memo;
    };

    std::string m_bytes;
    Encoding m_encoding = Encoding::Unknown;
    mutable FieldMemoHolder m_fields;
};
// Containers of texts move them when they grow, as they would a std::string.
static_assert(std::is_nothrow_move_constructible_v<String>);

/// The default text comparison: true when both texts hold the same bytes, ASCII letters ignoring case.
bool TextEquals(std::string_view a, std::string_view b);

/// Position (from 1) of find inside text under the default comparison, searching from byte start
/// (from 1); 0 when absent. An empty find is found at start.
std::int64_t InStr(const String &text, const String &find, std::int64_t start = 1);

/// The first count bytes (all when the text is shorter, none for a count of 0 or below).
String LeftB(const String &text, std::int64_t count);
/// The last count bytes (the whole text when it is shorter, none for a count of 0 or below).
String RightB(const String &text, std::int64_t count);
/// count bytes from byte start (counted from 1); to the end when count is below 0.
String MidB(const String &text, std::int64_t start, std::int64_t count = -1);
/// The length in bytes.
std::int64_t LenB(const String &text);

/// The number of fields of text split at separator (the default comparison finds the separator).
/// An empty text has one field; an empty separator gives one field, the whole text.
std::int64_t CountFields(const String &text, const String &separator);
/// Field index (from 1) of text split at separator; the empty text when there are fewer fields.
String NthField(const String &text, const String &separator, std::int64_t index);

/// Every occurrence of find (default comparison) replaced by replacement, scanning left to right.
String ReplaceAll(const String &text, const String &find, const String &replacement);
/// Spaces and tabs removed at both ends.
String Trim(const String &text);

/// The character of that code: a single byte for 0-127, its UTF-8 bytes above, tagged UTF-8.
String Chr(std::uint32_t code);
/// The value of the first byte of a text (0 for the empty text).
int Asc(const String &text);
/// A whole number in octal digits, without leading zeros ("0" for 0).
String Oct(std::uint64_t value);
/// The same bytes, tagged with the encoding; nothing is converted or checked.
String DefineEncoding(const String &text, Encoding encoding);

/// A number as text through a mask: "#" a digit when there is one, "0" a digit always, "," anywhere in
/// the integer part groups the digits in thousands with the locale's group separator, "." the locale's
/// decimal separator followed by as many decimals as the mask has digits after it (rounded half away
/// from zero). A negative value is written with a leading "-". Zero through ",#" gives "0".
String Format(double value, const String &mask);

/// The one conversion of a double to a 32-bit integer used throughout: the fraction is dropped
/// (rounding toward zero), values beyond the 32-bit range saturate, and NaN gives 0.
std::int32_t ToInt32(double value);

} // namespace platform
