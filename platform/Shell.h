#pragma once

#include "String.h"

namespace platform {

/// Runs command lines through the shell, synchronously: Execute returns when the command has
/// ended. The shell is /bin/bash (it decodes ANSI-C quoting, $'...'); the environment variable
/// BKF_SHELL, when set, names another program, called as PROGRAM -c LINE.
class Shell {
public:
    void Execute(const String &commandLine);
    /// The standard output of the last command.
    String Result() const { return m_result; }

private:
    String m_result;
};

} // namespace platform
