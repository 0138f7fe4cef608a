#pragma once

// Reading a text file line by line.

#include "platform/core/Ref.h"
#include "platform/core/String.h"
#include "platform/files/FolderItem.h"

#include <memory>

namespace platform {

/// Reads a text file line by line, through a buffer of its own: memory stays bounded whatever the
/// file's size.
class TextInputStream {
public:
    struct Impl;
    /// Opens the item for reading; none when it cannot be opened (missing, a folder, a FIFO or any
    /// other item that is no regular file, unreadable).
    static Ref<TextInputStream> Open(const FolderItemRef &item);
    explicit TextInputStream(std::unique_ptr<Impl> impl);
    ~TextInputStream();
    /// True once every line has been read (the stream's EOF; the C library owns that name).
    bool EndOfFile() const;
    /// The next line without its line end (LF, CRLF or CR); the empty text at the end of the file.
    /// A line longer than 1 MiB comes out cut at 1 MiB, the rest of that line skipped.
    String ReadLine();
    void Close();

private:
    std::unique_ptr<Impl> m_impl;
};
using TextInputStreamRef = Ref<TextInputStream>;

} // namespace platform
