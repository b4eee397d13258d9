#include "RunProgram.h"

#include "platform/Processes.h"

#include <QProcess>

bool RunCommandLine(const QString& commandLine, Processes& processes) {
    // A blank line splits into no words at all.
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return false;
    return processes.startDetached(words.first(), words.mid(1));
}
