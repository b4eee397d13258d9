#pragma once

#include "store/Database.h"

#include <QList>
#include <QPair>
#include <QString>

struct Settings;

// The controls of the Settings dialog. Each box's number is that of its text as start-up reads set.db
// (ReadWholeNumber: the decimal number the text starts with, rounded; 0 when it starts with none), read by the
// window, which owns that reader.
struct SettingsForm {
    int quality = 80;          // the slider, in percent
    bool deleteSource = false; // "Delete source bmp after convertion."
    bool limitStorage = false; // "Enable max storage :"; the megabyte box is enabled exactly when this is ticked
    QString storage;           // the megabyte box
    int storageNumber = 0;
    QString interval; // the interval box, in milliseconds
    int intervalNumber = 0;
};

// The dialog as it opens on the settings held in memory: without a storage limit (0 or less) the box is unticked
// and shows "700".
SettingsForm LoadSettingsForm(int quality, bool deleteSource, int maxStorage, int playInterval);

// The quality label: the number alone as the dialog opens, followed by "%" once the slider has moved.
QString QualityLabel(int quality, bool moved);

// What OK does with the controls.
struct SettingsOk {
    // Records written to table Sets, key and text, in this order: JpegQua, Delete ("1" or "0"), MaxStorage (the
    // megabyte box as typed, or "0" while the limit is off), PlayInterval (the interval box as typed, or "1").
    QList<QPair<QString, QString>> records;
    // The values taken into memory, in effect at once (also when the records could not be written).
    int quality = 0;
    bool deleteSource = false;
    int maxStorage = 0;   // megabytes; 0 = no limit
    int playInterval = 0; // milliseconds, at least 1
};

// OK: an interval whose number is below 1 (0, negative, no number, or under a half) becomes "1".
SettingsOk PressOk(const SettingsForm& form);

// Takes `ok`'s values into `settings` at once, then writes its records into table Sets of `settingsFile` (made when
// missing). The values stay in effect when the file cannot be written; the result says why.
StoreResult ApplySettings(const SettingsOk& ok, Settings& settings, const QString& settingsFile);
