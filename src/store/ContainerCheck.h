#pragma once

#include "Database.h"
#include "platform/ProgressView.h"

#include <QString>
#include <functional>

// One thing found wrong in a container.
struct ContainerProblem {
    QString path; // the item path it concerns; empty when it concerns the file as a whole
    QString what; // what is wrong, for the user's eyes
    // One line for a report: the path, then what is wrong (the path once, should `what` name it already).
    QString text() const;
};

// What a check went through and found.
struct CheckOutcome {
    StoreResult result;  // a failure when the check could not run to its end; problems found are no failure
    qint64 entries = 0;  // entries of the folders' lists looked at
    qint64 contents = 0; // stored contents looked at
    qint64 problems = 0; // problems handed on
    // What was looked at, for a summary: "8 entries and 1 content".
    QString checked() const;
};

// Checks the container at `path`, which must be open (unlocked), and changes nothing: SQLite's own integrity check
// of the whole file, which reads and verifies every page, and the records as this program files them. Every entry of
// a folder's list is filed in the list of its own folder and is a folder or a file; every listed file has a content
// (a phone-book entry never saved may have none); every folder that holds items is listed in its parent's list; every
// stored content is listed as a file, is its key's only content, and has its pieces numbered, sized and closed by the
// filler byte as every reader wants them; no piece is left of a content that is gone. The integrity check runs on a
// thread of its own through a read-only connection while this thread checks the records; each problem of the records
// goes to `found` as soon as it is found, SQLite's at the end. `progress` (none when null) hears how far the check
// is, and its betweenSteps() runs a few times a second.
CheckOutcome CheckContainer(const QString& path, const std::function<void(const ContainerProblem&)>& found,
                            ProgressView* progress = nullptr);
