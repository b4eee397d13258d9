#pragma once

#include <QtGlobal>
#include <functional>

// Where long store operations report how far they are. The progress window installs a handler while it is
// open; with none installed the report goes nowhere, so the store works the same without a window.
using ProgressHandler = std::function<void(qint64 done, qint64 total)>;
void SetProgressHandler(ProgressHandler handler);
void ShowProgress(qint64 done, qint64 total);

// Lets the window process pending events between the pieces of a long operation (nothing without an app).
void LetEventsRun();
