#pragma once

#include "DiskFolder.h"
#include "ItemFailures.h"
#include "NameClaims.h"

#include <QString>
#include <optional>

class CommandBatch;
class Prompts;
struct CommandContext;

// What an adding command tells the user at its end.
struct AddingSummary {
    ItemFailures failures;
    SummaryLines renames; // "<disk path> as <item path>" for each item stored under a new name
    LeftOut leftOut;
    // One message with it all: an error when an item failed, otherwise information when an item was renamed or
    // left out; nothing when everything went in as it was.
    void report(Prompts& prompts) const;
};

// Adds disk files and folders below the current folder for one command. A folder arrives with its whole tree, in a
// pre-order walk (its files by name, then each subfolder in turn), empty folders included; what the walk leaves out
// by design is counted in the summary. Within the command no two items land on one entry: a name that differs only
// in letter case from one an earlier item took gets a free name (listed in the summary). A name the container held
// before the command is taken over: a file's content is replaced, a folder filled, and the first spelling kept.
// Memory stays bounded by the largest folder, whatever the number of files.
class TreeAdder {
public:
    TreeAdder(const CommandContext& ctx, CommandBatch& batch, AddingSummary& summary);
    // A disk path the user chose: a file (or a link to one) is stored, a folder added with its tree; a pipe, device
    // or dangling link is counted as left out. A hidden name is taken like any other.
    void add(const QString& source);
    // The disk folder `source` with its tree, as a folder of the current folder (the disk's root folder as the
    // current folder itself).
    void addFolder(const QString& source);

private:
    void addSubfolder(const QString& source, const QString& name, const QString& parent, NameClaims& claims);
    void addEntries(const QString& source, DiskListing listing, const QString& folder, NameClaims& claims);
    void storeFile(const QString& source, const QString& name, const QString& parent, NameClaims& claims);
    // The item path under which the disk item `source`, named `name`, goes into `parent`; nothing (and a failure)
    // for a name that cannot be stored.
    std::optional<QString> itemPath(const QString& source, const QString& name, bool isFile, const QString& parent,
                                    NameClaims& claims);
    void fail(const QString& source, const QString& reason);

    const CommandContext& m_ctx;
    CommandBatch& m_batch;
    AddingSummary& m_summary;
    NameClaims m_top; // the names given in the current folder
};
