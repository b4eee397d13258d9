#pragma once

#include <QString>
#include <QStringList>

// Starting programs on the disk. The program uses the system's; tests put one in its place that records the request.
class Processes {
public:
    virtual ~Processes() = default;
    // Starts `program` with `arguments`, each handed over as it is, without a shell, and does not wait for it.
    // True when the program started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};
