#pragma once

// Running a command through the shell and reading what it printed.

#include "platform/core/String.h"

namespace platform {

/// Runs command lines through the shell, synchronously: Execute returns when the command has
/// ended. The shell is /bin/bash (it decodes ANSI-C quoting, $'...'); the environment variable
/// BKF_SHELL, when set, names another program, called as PROGRAM -c LINE.
///
/// The command reads its standard input from /dev/null and runs in a session of its own, with no
/// controlling terminal, so a command that asks on the terminal (sudo's password) fails at once
/// instead of waiting. While it runs, the windows are painted and laid out, but clicks and keys
/// wait until Execute has returned.
class Shell {
public:
    /// Runs the line and waits for its end; its exit status is not kept.
    void Execute(const String &commandLine);
    /// The standard output of the last command; the empty text when it could not be started.
    String Result() const { return m_result; }

private:
    String m_result;
};

} // namespace platform
