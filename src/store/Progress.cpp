/*
 * Keeps one process-wide progress handler, made on first use. ShowProgress forwards to it while
 * one is set, and LetEventsRun runs events only when an application exists.
 */
#include "Progress.h"

#include <QCoreApplication>

namespace {
ProgressHandler& Handler() {
    static ProgressHandler handler;
    return handler;
}
} // namespace

void SetProgressHandler(ProgressHandler handler) { Handler() = std::move(handler); }

void ShowProgress(qint64 done, qint64 total) {
    if (Handler())
        Handler()(done, total);
}

void LetEventsRun() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
