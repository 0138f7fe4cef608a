#include "platform/files/TextInputStream.h"

#include "platform/files/FileRead.h"

#include <algorithm>

namespace platform {

// Lines are read through a fixed buffer, so that a file of any size costs the same memory; a line
// longer than kMaxLineBytes is cut there and the rest of it skipped, so that one line cannot grow
// without a bound either.
constexpr std::size_t kMaxLineBytes = 1 << 20;

struct TextInputStream::Impl {
    explicit Impl(const std::string &path) : file(path) {}

    // True when a byte is waiting in the buffer, reading the next piece of the file if need be.
    bool available()
    {
        if (pos < end)
            return true;
        if (drained)
            return false;
        const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
        if (n <= 0) {
            drained = true;
            file.close();
            return false;
        }
        pos = 0;
        end = static_cast<std::size_t>(n);
        return true;
    }

    fileread::RegularFile file;
    char buffer[65536];
    std::size_t pos = 0;
    std::size_t end = 0;
    bool drained = false; // the file has given its last byte
};

Ref<TextInputStream> TextInputStream::Open(const FolderItemRef &item)
{
    if (!item)
        return nullptr;
    auto impl = std::make_unique<Impl>(item->path());
    if (!impl->file.isOpen())
        return nullptr;
    return Ref<TextInputStream>(std::make_shared<TextInputStream>(std::move(impl)));
}

TextInputStream::TextInputStream(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
TextInputStream::~TextInputStream() = default;

bool TextInputStream::EndOfFile() const
{
    return !m_impl->available();
}

String TextInputStream::ReadLine()
{
    Impl &in = *m_impl;
    std::string line;
    auto keep = [&line](const char *from, std::size_t n) {
        line.append(from, std::min(n, kMaxLineBytes - line.size()));
    };
    while (in.available()) {
        const char *start = in.buffer + in.pos;
        const std::size_t n = in.end - in.pos;
        const char *stop = nullptr;
        for (std::size_t k = 0; k < n; ++k) {
            if (start[k] == '\n' || start[k] == '\r') {
                stop = start + k;
                break;
            }
        }
        if (!stop) {
            keep(start, n);
            in.pos = in.end;
            continue;
        }
        keep(start, static_cast<std::size_t>(stop - start));
        in.pos += static_cast<std::size_t>(stop - start) + 1;
        if (*stop == '\r' && in.available() && in.buffer[in.pos] == '\n')
            ++in.pos;
        break;
    }
    return String(std::move(line));
}

void TextInputStream::Close()
{
    m_impl->file.close();
    m_impl->pos = m_impl->end = 0;
    m_impl->drained = true;
}

} // namespace platform
