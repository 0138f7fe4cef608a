#pragma once

// Private to the platform: the one way the platform opens a file to read it. A path may name a
// FIFO, a device or a link as well as a file, and may change between any check and the open; so
// the file is opened without blocking, and only what the open descriptor shows to be a regular
// file is read, never more than a given number of bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::fileread {

/// Whether a symbolic link in the path's last component is followed.
enum class FinalLink { Follow, Refuse };

/// A regular file opened for reading, read piece by piece.
class RegularFile final {
public:
    /// Opens the path; isOpen() is false when it names no regular file (missing, a folder, a FIFO,
    /// a device, a link with FinalLink::Refuse) or cannot be read.
    explicit RegularFile(const std::string &path, FinalLink finalLink = FinalLink::Follow);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    /// The file's length when it was opened; 0 when it is not open.
    std::int64_t size() const { return m_size; }
    /// Reads up to size bytes: the number read, 0 at the end of the file, -1 on an error.
    std::ptrdiff_t read(char *buffer, std::size_t size);
    void close();

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
};

/// The whole content of a regular file of at most limit bytes; none when the path names no
/// regular file, when it cannot be read, or when it holds more than limit bytes.
std::optional<std::string> readRegularFile(const std::string &path, std::size_t limit,
                                           FinalLink finalLink = FinalLink::Follow);

} // namespace platform::fileread
