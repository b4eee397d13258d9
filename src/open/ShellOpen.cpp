/*
 * Hands the path to the desktop's opener and returns its answer.
 */
#include "ShellOpen.h"

#include "platform/Desktop.h"

bool ShellOpen(Desktop& desktop, const QString& path) {
    return desktop.open(path);
}
