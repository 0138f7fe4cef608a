#include "platform/files/ProcessStart.h"

#include "platform/qt/Seams.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform::process {

// Starts a program on its own, from the bytes of its path and of its working folder (a path
// need not be valid UTF-8). The start forks twice: the intermediate child starts a new session,
// forks the program and ends at once, and is reaped here, so the program is never our child and
// leaves no zombie when it ends. Between fork and exec only async-signal-safe calls are made.
bool startDetached(const std::string &executable, const std::string &workingFolder)
{
    if (seams::current::processStarter)
        return seams::current::processStarter(executable, workingFolder);

    std::string program = executable; // argv's strings must be writable
    char *argv[] = {program.data(), nullptr};
    // The program's own end of this pipe closes when exec succeeds; before that it carries the
    // errno of a failed chdir or exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (intermediate == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(workingFolder.c_str()) == 0)
                ::execve(executable.c_str(), argv, environ);
            const int error = errno;
            while (::write(report[1], &error, sizeof error) < 0 && errno == EINTR) {
            }
            ::_exit(127);
        }
        ::_exit(child < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

} // namespace platform::process
