#pragma once

#include "store/Database.h"

#include <QString>

// The settings of set.db, read once at start-up and changed by the Settings dialog and the View menu.
struct Settings {
    int JpegQua = 80;        // quality of written JPEG pictures
    bool Delete = false;     // delete a source picture after converting it
    int MaxStorage = 0;      // largest container size in MB at which files may still be added; 0 = no limit
    int PlayInterval = 5000; // milliseconds each picture stays on screen in the slide show
    bool Thumbnails = false; // pictures in the file list shown as thumbnails
};

// The decimal number at the start of the text, rounded to a whole number ("2500ms" is 2500); 0 for text that
// does not start with a number.
int ReadWholeNumber(const QString& text);

// Reads the settings from table Sets of the settings file, each missing one taking its default.
Settings ReadSettings(const QString& settingsFile);

// Writes one setting into table Sets of the settings file, making the table when it is missing.
StoreResult WriteSetting(const QString& key, const QString& value, const QString& settingsFile);

// Where set.db lives: the user's configuration folder for the program.
QString SettingsFilePath();

// Makes sure the settings file exists (an empty database without tables when new).
void PrepareSettingsFile(const QString& settingsFile);
