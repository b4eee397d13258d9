#pragma once

#include <QStringList>

// Runs kistana-cli with the arguments that follow the program's name; gives the exit status.
int RunCli(const QStringList& arguments);
