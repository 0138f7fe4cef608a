#include "platform/files/FileRead.h"

#include "platform/qt/Seams.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fileread {

RegularFile::RegularFile(const std::string &path, FinalLink finalLink)
{
    if (seams::current::beforeOpenHook)
        seams::current::beforeOpenHook(path);
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; it is refused just below.
    // Reads of a regular file do not heed the flag.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (finalLink == FinalLink::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = static_cast<std::int64_t>(st.st_size);
}

RegularFile::~RegularFile()
{
    close();
}

std::ptrdiff_t RegularFile::read(char *buffer, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? -1 : static_cast<std::ptrdiff_t>(n);
    }
}

void RegularFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

std::optional<std::string> readRegularFile(const std::string &path, std::size_t limit, FinalLink finalLink)
{
    RegularFile file(path, finalLink);
    if (!file.isOpen() || static_cast<std::uint64_t>(file.size()) > limit)
        return std::nullopt;
    // The file's size as fstat saw it may change while it is read: the bound is on what is read.
    std::string data;
    char buffer[65536];
    for (;;) {
        const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return data;
        if (data.size() + static_cast<std::size_t>(n) > limit)
            return std::nullopt;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace platform::fileread
