#include "SystemProcesses.h"

#include <QProcess>

// Hands the request straight to QProcess::startDetached and returns its result.
bool SystemProcesses::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
