#pragma once

#include <QString>

class Processes;

// Run (the Run dialog's "Run"): starts the program that the command line names, with the arguments after it, and
// does not wait for it. The line is split into words at spaces (double quotes keep spaces in a word, three in a row
// stand for a quote), and no shell runs it, so nothing else in it is interpreted. A blank line starts nothing.
// True when a program started; the dialog closes either way and says nothing.
bool RunCommandLine(const QString& commandLine, Processes& processes);
