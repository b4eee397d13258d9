#pragma once

// Ctrl+C, SIGTERM and SIGHUP (a closed terminal or SSH session) ask the program to stop. The first one is only
// noted: the work stops at its next safe point, where the container is locked again before the program ends. A
// second one ends the program at once. A closed pipe on standard output is an error of the write, not a signal.
void CatchStopSignals();

// The signal that asked the program to stop; 0 while none came.
int StopSignal();

// Thrown at a safe point of the work once a stop signal came; the program then locks the container and ends.
struct Stopped {};

// Throws Stopped when a stop signal came.
void StopIfAsked();
