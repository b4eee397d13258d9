#pragma once

#include <QString>
#include <functional>

// The running totals of one Properties command: files at or beneath the selected items and their stored length.
// 64-bit, so selections beyond 2 GB count right.
struct SizeTotals {
    qint64 files = 0;
    qint64 bytes = 0;
};

// Adds to `totals` every file at or beneath the container item `iPath` (found ignoring letter case), children in list
// order; folders add nothing. A file whose size cannot be read counts with 0 bytes; a list that cannot be read adds
// nothing of what it holds. `counted` runs after each file with the totals so far.
void GetSize(const QString& iPath, const QString& container, SizeTotals& totals,
             const std::function<void(const SizeTotals&)>& counted);

// A stored length as the Properties window shows it: in KB below 1,048,576 bytes, in MB from there, with one decimal
// cut (not rounded), no trailing zeros and no zero before the point: ".9 KB", "1023.9 KB", "1 MB", "2.5 MB", "0 KB".
QString SizeText(qint64 bytes);
