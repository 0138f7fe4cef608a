#pragma once

// Private to the platform: the scanner of the quoted, commented text that old-style property
// lists and strings files are written in. It splits the text into quoted strings (escapes
// decoded), bare words and single symbols, and passes over white space and C and C++ comments.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::quotedtext {

enum class Kind {
    End,          ///< nothing left but white space and comments
    Quoted,       ///< a "quoted string", text holds it decoded
    Bare,         ///< an unquoted word
    Symbol,       ///< one character of anything else: { } ( ) = ; , < >
    Unterminated, ///< a quoted string that runs to the end of the text
};

struct Token {
    Kind kind = Kind::End;
    std::string text;

    bool is(char symbol) const { return kind == Kind::Symbol && text.size() == 1 && text[0] == symbol; }
    bool isString() const { return kind == Kind::Quoted || kind == Kind::Bare; }
};

/// Letters, digits and the punctuation a word may hold without quotes.
inline bool isBareChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '+' || c == '/' || c == ':' ||
           c == '.' || c == '-';
}

/// Appends a code point as UTF-8; one that is no character (a lone surrogate) as U+FFFD.
inline void appendUtf8(std::string &out, std::uint32_t cp)
{
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_s(text) {}

    bool atEnd() const { return m_i >= m_s.size(); }
    /// The next character, or '\0' at the end.
    char peek() const { return atEnd() ? '\0' : m_s[m_i]; }

    bool take(char c)
    {
        if (!atEnd() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    /// A UTF-8 byte-order mark at the very start is no part of the text.
    void skipByteOrderMark()
    {
        if (m_i == 0 && m_s.substr(0, 3) == "\xEF\xBB\xBF")
            m_i = 3;
    }

    /// Passes over white space, "// line" and "/* block */" comments; an unclosed block comment
    /// runs to the end.
    void skipSpace()
    {
        while (!atEnd()) {
            const char c = m_s[m_i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++m_i;
            } else if (c == '/' && m_i + 1 < m_s.size() && m_s[m_i + 1] == '/') {
                const std::size_t end = m_s.find('\n', m_i + 2);
                m_i = end == std::string_view::npos ? m_s.size() : end + 1;
            } else if (c == '/' && m_i + 1 < m_s.size() && m_s[m_i + 1] == '*') {
                const std::size_t end = m_s.find("*/", m_i + 2);
                m_i = end == std::string_view::npos ? m_s.size() : end + 2;
            } else {
                return;
            }
        }
    }

    /// Moves past the next C, or to the end when there is none; false then.
    bool skipPast(char c)
    {
        const std::size_t end = m_s.find(c, m_i);
        m_i = end == std::string_view::npos ? m_s.size() : end + 1;
        return end != std::string_view::npos;
    }

    /// The next token after white space and comments.
    Token next()
    {
        skipSpace();
        Token t;
        if (atEnd())
            return t;
        const char c = m_s[m_i];
        if (c == '"') {
            ++m_i;
            t.kind = quoted(t.text) ? Kind::Quoted : Kind::Unterminated;
        } else if (isBareChar(c)) {
            const std::size_t start = m_i;
            while (!atEnd() && isBareChar(m_s[m_i]))
                ++m_i;
            t.kind = Kind::Bare;
            t.text = m_s.substr(start, m_i - start);
        } else {
            ++m_i;
            t.kind = Kind::Symbol;
            t.text = std::string(1, c);
        }
        return t;
    }

private:
    // The rest of a quoted string, its opening quote read; false when no closing quote comes.
    bool quoted(std::string &out)
    {
        while (!atEnd()) {
            const char c = m_s[m_i++];
            if (c == '"')
                return true;
            if (c == '\\' && !atEnd())
                escape(out);
            else
                out += c;
        }
        return false;
    }

    // One escape, its backslash read: the C letters, up to three octal digits (a byte), \U with
    // up to four hex digits (a UTF-16 unit; a pair of them makes one character beyond U+FFFF);
    // any other character stands for itself.
    void escape(std::string &out)
    {
        const char e = m_s[m_i++];
        constexpr std::string_view letters = "abfnrtv";
        constexpr std::string_view codes = "\a\b\f\n\r\t\v";
        if (const std::size_t k = letters.find(e); k != std::string_view::npos) {
            out += codes[k];
            return;
        }
        if (e == 'U') {
            unicode(out);
            return;
        }
        if (e >= '0' && e <= '7') {
            int v = e - '0';
            for (int k = 0; k < 2 && !atEnd() && m_s[m_i] >= '0' && m_s[m_i] <= '7'; ++k)
                v = v * 8 + (m_s[m_i++] - '0');
            out += static_cast<char>(v & 0xFF);
            return;
        }
        out += e;
    }

    // Up to four hex digits; none leaves a plain "U".
    bool hexUnit(std::uint32_t &unit)
    {
        unit = 0;
        int digits = 0;
        for (; digits < 4 && !atEnd() && std::isxdigit(static_cast<unsigned char>(m_s[m_i])); ++digits) {
            const char h = m_s[m_i++];
            const int d = h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10;
            unit = unit * 16 + static_cast<std::uint32_t>(d);
        }
        return digits > 0;
    }

    void unicode(std::string &out)
    {
        std::uint32_t unit = 0;
        if (!hexUnit(unit)) {
            out += 'U';
            return;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && m_s.substr(m_i, 2) == "\\U") {
            const std::size_t mark = m_i;
            m_i += 2;
            std::uint32_t low = 0;
            if (hexUnit(low) && low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return;
            }
            m_i = mark;
        }
        appendUtf8(out, unit);
    }

    std::string_view m_s;
    std::size_t m_i = 0;
};

} // namespace platform::quotedtext
