#pragma once

#include <QString>
#include <vector>

// Pictures of the file list, by their 1-based position in the main window's 32 × 32 image list; 0 is none.
enum FolderPicture {
    kNoPicture = 0,
    kHardDisk = 1,     // a folder at the root
    kFolder = 2,       // any other folder
    kPicture = 3,      // picture files
    kText = 4,         // text files
    kOtherFile = 5,    // files of any other kind
    kArchive = 6,      // archives
    kVideo = 7,        // video files
    kSound = 8,        // sound files
    kLibrary = 9,      // libraries and databases
    kProgram = 23,     // programs and batch files
    kAddressCard = 27, // phone-book entries
};

// The picture for a file by the extension of its name (a name without a dot is its own extension), letter case
// ignored; kNoPicture for an empty name.
int GetIcon(const QString& FileName);

// One item of the file list: the entry's name and its picture.
struct FolderItem {
    QString text;
    int picture = kNoPicture;
    bool ghosted = false; // shown dimmed: taken by Cut
};

// The entries of `iFolder` in child-list order, up to the first empty path. Folders show the hard disk when
// `atRoot` (the path box reads exactly "Kistana"), the folder otherwise; files their kind's picture.
// An unreadable child list gives no items.
std::vector<FolderItem> ReadFolder(const QString& iFolder, bool atRoot, const QString& container);
