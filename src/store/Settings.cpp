/*
 * Reads the settings from table Sets of the settings database and writes them one key at a time,
 * making the table first when needed. Each read passes its default as text to ReadValue and turns
 * the result into an int through ReadWholeNumber.
 */
#include "Settings.h"

#include "store/ModDataBase.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <limits>

int ReadWholeNumber(const QString& text) {
    // Anchored at the start: an optional sign, then digits with an optional fraction or a bare
    // fraction such as ".5", then an optional exponent; "1.5e3 px" reads as 1500.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return 0;
    // nearbyint rounds in the current rounding mode, by default to the nearest even on a tie:
    // "2.5" gives 2, "3.5" gives 4.
    const double value = std::nearbyint(m.captured(0).trimmed().toDouble());
    if (value >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

Settings ReadSettings(const QString& settingsFile) {
    const QString table = QStringLiteral("Sets");
    auto read = [&](const char* key, const char* fallback) {
        return ReadWholeNumber(ReadValue(table, QString::fromLatin1(key), QString::fromLatin1(fallback), settingsFile));
    };
    Settings s;
    s.JpegQua = read("JpegQua", "80");
    // Any nonzero whole number turns a flag on, so "-1" and "0.6" (rounded to 1) do, while "0.4"
    // does not.
    s.Delete = read("Delete", "0") != 0;
    s.MaxStorage = read("MaxStorage", "0");
    s.PlayInterval = read("PlayInterval", "5000");
    s.Thumbnails = read("Thumbnails", "0") != 0;
    return s;
}

StoreResult WriteSetting(const QString& key, const QString& value, const QString& settingsFile) {
    const QString table = QStringLiteral("Sets");
    if (StoreResult made = CreateTable(table, QStringLiteral("TreeKey Text,ValueKey Text"), settingsFile); !made.ok())
        return made;
    return WriteValue(table, key, value, settingsFile);
}

QString SettingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/set.db");
}

void PrepareSettingsFile(const QString& settingsFile) {
    if (QFileInfo::exists(settingsFile))
        return;
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    CreateDatabaseFile(settingsFile);
}
