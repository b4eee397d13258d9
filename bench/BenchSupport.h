#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <vector>

// Small helpers for the on-demand benchmarks: timings, peak memory, shell commands.

// Benchmarks with windows draw them offscreen unless QT_QPA_PLATFORM names a platform. Call before the application.
void OffscreenUnlessChosen();
// The folder a benchmark works in, made when missing: its first argument, else `scratch`.
QString WorkFolder(int argc, char** argv, const QTemporaryDir& scratch);

// The median of measured values (the upper one of an even count); `values` must not be empty.
inline double Median(std::vector<double> values) {
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Median wall time of `runs` calls, in microseconds.
inline double MedianMicros(int runs, const std::function<void(int)>& call) {
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        call(i);
        times.push_back(t.nsecsElapsed() / 1000.0);
    }
    return Median(std::move(times));
}

// Wall time of one call, in seconds.
inline double Seconds(const std::function<void()>& call) {
    QElapsedTimer t;
    t.start();
    call();
    return t.nsecsElapsed() / 1e9;
}

// Peak resident memory of this process so far, in MB (VmHWM).
double PeakMemoryMB();

// The arguments of a benchmark that works on a big container: a scratch folder (in which the folder `name` is made)
// and the container size in MB, 2000 when not given. False, after printing the usage, when the folder is missing.
bool ScratchArguments(int argc, char** argv, const char* name, QString& dir, qint64& megabytes);

// Runs a shell command (benchmark baselines such as cp and sync); returns its exit code.
int Shell(const QString& command);

// `length` random bytes (a multiple of 4), which no layer can compress.
QByteArray RandomBytes(qint64 length);
// `folders` folders ("Folder 0000", ...) of `files` random files ("file 00000.bin", ...) of `bytes` bytes below `root`.
void WriteRandomTree(const QString& root, int folders, int files, qint64 bytes);
// A file of `size` random bytes, written in blocks of 8 MiB.
void WriteRandomFile(const QString& file, qint64 size);

// Runs `work` in a child process, so its peak memory and key caches are its own; returns its exit code.
int InChild(const std::function<int()>& work);

// Wall time and peak memory of one run in a child process; seconds is negative when the child died.
struct ChildRun {
    double seconds = -1;
    double peakMB = -1;
    bool ok = false; // what the work said
};
// Runs `work` in a child after a sync and gives its wall time and peak memory. `work` says whether it succeeded.
ChildRun TimeInChild(const std::function<bool()>& work);

// Runs `work` in a child after a sync, prints its wall time and peak memory under `what`, and gives the wall time in
// seconds. `work` says whether it succeeded.
double MeasureInChild(const char* what, const std::function<bool()>& work);
