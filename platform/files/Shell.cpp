#include "platform/files/Shell.h"

#include "platform/qt/QtBridge.h"
#include "platform/qt/Seams.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace platform {

namespace {

// While a command runs, the windows go on painting and laying out, but no click or key is acted
// on: the handler that waits for the command has not finished, and input served now would run
// other handlers in the middle of it. Input from the window system stays queued
// (ExcludeUserInputEvents); input that reaches an object by another road is held here and
// posted again, in its order, once the command has ended. A nested event loop that starts
// meanwhile (a modal window opened by a timer) gets its input as usual.
class InputHold final : public QObject {
public:
    InputHold() : m_loopLevel(QThread::currentThread()->loopLevel())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto &[receiver, event] : m_held) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
    }

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!isUserInput(event->type()) || QThread::currentThread()->loopLevel() != m_loopLevel)
            return false;
        m_held.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    int m_loopLevel;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

void appendAvailable(int fd, std::string &out)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return; // end of output, or nothing more for now
    }
}

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Runs program -c line (a program named without a folder is looked up in PATH) with standard
// input from /dev/null, in a session of its own (so with no controlling terminal: sudo cannot
// wait for a password on the terminal the launcher came from), standard error shared with the
// launcher's; gives what it wrote on standard output.
std::string run(const std::string &program, const std::string &line)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string programArg = program, dashC = "-c", lineArg = line;
    char *argv[] = {programArg.data(), dashC.data(), lineArg.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::string();
    }
    ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);

    std::string result;
    const int pidFd = openPidFd(pid);
    const bool haveApplication = QCoreApplication::instance() != nullptr;
    std::unique_ptr<InputHold> hold;
    if (haveApplication)
        hold = std::make_unique<InputHold>();
    int status = 0;
    bool outputOpen = true;
    for (;;) {
        // Wake for output, for the end of the command, or every few milliseconds to serve the
        // windows; without a pid descriptor the end is noticed at those wakes.
        pollfd fds[2] = {{out[0], POLLIN, 0}, {pidFd, POLLIN, 0}};
        const nfds_t count = pidFd >= 0 ? 2 : 1;
        if (!outputOpen)
            fds[0].fd = -1;
        ::poll(fds, count, 10);
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const std::size_t before = result.size();
            appendAvailable(out[0], result);
            if (result.size() == before && (fds[0].revents & (POLLHUP | POLLERR)))
                outputOpen = false;
        }
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (haveApplication)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    appendAvailable(out[0], result);
    if (pidFd >= 0)
        ::close(pidFd);
    ::close(out[0]);
    return result;
}

} // namespace

void Shell::Execute(const String &commandLine)
{
    if (seams::current::shellRunner) {
        m_result = String(seams::current::shellRunner(commandLine.bytes()));
        return;
    }
    const char *program = std::getenv("BKF_SHELL");
    m_result = String(run(program && *program ? program : "/bin/bash", commandLine.bytes()));
}

} // namespace platform
