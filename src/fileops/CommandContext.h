#pragma once

#include "platform/ProgressView.h"
#include "platform/Prompts.h"
#include "store/Settings.h"

#include <QString>

// What a command of the main window works on: the window fills one in and calls the command, then reloads its list.
struct CommandContext {
    QString container;      // the open container file; empty while none is open, and then commands do nothing
    QString folder;         // the current folder's item path, as the path box shows it
    Prompts& prompts;       // questions, pickers and the message at the end of a command
    ProgressView& progress; // the progress window; long work also lets the window's events run through it
    const Settings& settings;
};
