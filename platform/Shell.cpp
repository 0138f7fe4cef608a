/*
 * Runs a command line through a shell and keeps its standard output as the result, or passes the
 * line to the test seam when one is set.
 */
#include "Shell.h"

#include "qt/Seams.h"

#include <QProcess>

#include <cstdlib>

namespace platform {

void Shell::Execute(const String &commandLine)
{
    if (seams::current::shellRunner) {
        m_result = String(seams::current::shellRunner(commandLine.bytes()));
        return;
    }
    const char *program = std::getenv("BKF_SHELL");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    process.start(QString::fromLocal8Bit(program && *program ? program : "/bin/bash"),
                  {QStringLiteral("-c"), QString::fromLocal8Bit(commandLine.bytes().data(),
                                                                static_cast<qsizetype>(commandLine.size()))});
    // The command sees end of input at once, so one that reads standard input does not wait
    // forever.
    process.closeWriteChannel();
    // A shell that cannot be started leaves an empty result, not that of the previous command.
    if (!process.waitForStarted(-1)) {
        m_result = String();
        return;
    }
    process.waitForFinished(-1);
    const QByteArray out = process.readAllStandardOutput();
    m_result = String(std::string(out.constData(), static_cast<std::size_t>(out.size())));
}

} // namespace platform
