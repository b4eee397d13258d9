/*
 * Builds the main window's two image lists from theme icon names. Fill makes a list of the given
 * side and slot count and sets only the listed slots, each through ThemeIcon. MakeIL1 places item
 * pictures at FolderView's kind constants and toolbar pictures at literal positions. MakeIL2 then
 * also gives every slot a key built from its position, so callers can find a picture by key as
 * well as by index.
 */
#include "ImageLists.h"

#include "shell/FolderView.h"

#include <utility>

namespace {
using Slot = std::pair<int, const char*>;

// Slots that nothing shows stay empty.
ImageList Fill(int side, int count, std::initializer_list<Slot> pictures) {
    // The list is created with all `count` slots up front; only the pictures below are set.
    ImageList list(side, count);
    for (const auto& [index, name] : pictures)
        list.setPicture(index, ThemeIcon(QLatin1String(name)));
    return list;
}
} // namespace

ImageList MakeIL1() {
    // 29 slots of 32 pixels. The kind constants come from FolderView.h, so the file list's item
    // kinds and these slots stay in step. The literal numbers are toolbar positions.
    return Fill(32, 29,
                {
                    {kHardDisk, "drive-harddisk"},
                    {kFolder, "folder"},
                    {kPicture, "image-x-generic"},
                    {kText, "text-x-generic"},
                    {kOtherFile, "application-x-generic"},
                    {kArchive, "package-x-generic"},
                    {kVideo, "video-x-generic"},
                    {kSound, "audio-x-generic"},
                    {kLibrary, "application-x-sharedlib"},
                    {11, "computer"},                 // New Computer
                    {12, "document-open"},            // Open Computer
                    {13, "folder-new"},               // New Folder
                    {14, "go-up"},                    // Up
                    {15, "document-new"},             // Add File
                    {17, "dialog-password"},          // Set Password
                    {18, "preferences-desktop-apps"}, // Set Program Access
                    {19, "edit-cut"},
                    {20, "edit-copy"},
                    {21, "edit-paste"},
                    {22, "edit-delete"},
                    {kProgram, "application-x-executable"},
                    {25, "edit-clear-all"}, // Format
                    {kAddressCard, "x-office-address-book"},
                    {29, "document-save-as"}, // Export
                });
}

ImageList MakeIL2() {
    // 68 slots of 16 pixels for the menus. The positions are fixed numbers that the menus refer
    // to.
    ImageList list = Fill(16, 68,
                          {
                              {1, "preferences-desktop-apps"}, // Set Program Access
                              {9, "window-close"},             // Exit, Delete
                              {20, "system-run"},              // Run
                              {28, "object-select"},           // the check mark of a switched-on entry
                              {40, "dialog-password"},         // Set Password
                              {42, "preferences-system"},      // Settings
                              {44, "document-new"},            // Add File
                              {45, "folder-download"},         // Import
                              {46, "document-save-as"},        // Export
                              {47, "computer"},                // New Computer
                              {48, "document-open"},           // Open Computer
                              {49, "media-eject"},             // Close Computer
                              {50, "folder-new"},              // New Folder
                              {51, "edit-cut"},
                              {52, "edit-copy"},
                              {53, "edit-paste"},
                              {54, "insert-object"},       // Paste from the desktop
                              {55, "edit-select-all"},     // Select All
                              {56, "document-properties"}, // Properties
                              {57, "zoom-in"},
                              {58, "zoom-out"},
                              {59, "zoom-fit-best"},         // Reset
                              {60, "image-x-generic"},       // Convert To Jpeg
                              {61, "media-playback-start"},  // Play Pictures
                              {62, "view-refresh"},          // Defragment
                              {63, "edit-clear-all"},        // Format
                              {64, "user-trash"},            // Clear Temp
                              {66, "x-office-address-book"}, // Add Phone Book Entry
                              {67, "help-about"},
                              {68, "system-search"},         // Check Container
                          });
    // Every slot gets a key, empty ones too, from its position: n = 28 gets "L28". The key names a
    // slot, not a picture. The loop runs from 1 to count inclusive, matching 1-based positions.
    for (int n = 1; n <= list.count(); ++n)
        list.setKey(n, QStringLiteral("L%1").arg(n));
    return list;
}
