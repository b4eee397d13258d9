#pragma once

#include "Processes.h"

// Starts programs through QProcess: a name without a slash is looked up on PATH, a file that is not a program
// starts nothing.
class SystemProcesses : public Processes {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};
