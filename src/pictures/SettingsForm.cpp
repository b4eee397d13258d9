/*
 * Converts between the Settings dialog's controls and the settings. LoadSettingsForm fills the
 * controls from memory, PressOk turns them into in-memory values plus Sets records, and
 * ApplySettings applies both. Values reach Settings before any record is written.
 */
#include "SettingsForm.h"

#include "store/ModDataBase.h"
#include "store/Settings.h"

namespace {

// What the megabyte box shows while there is no storage limit.
const QString kDefaultStorage = QStringLiteral("700");

} // namespace

SettingsForm LoadSettingsForm(int quality, bool deleteSource, int maxStorage, int playInterval) {
    SettingsForm form;
    form.quality = quality;
    form.deleteSource = deleteSource;
    form.limitStorage = maxStorage > 0;
    // With no limit, the text and the number both take the default, so ticking the box later
    // starts from 700.
    form.storage = form.limitStorage ? QString::number(maxStorage) : kDefaultStorage;
    form.storageNumber = form.limitStorage ? maxStorage : kDefaultStorage.toInt();
    form.interval = QString::number(playInterval);
    form.intervalNumber = playInterval;
    return form;
}

QString QualityLabel(int quality, bool moved) {
    const QString number = QString::number(quality);
    return moved ? number + QLatin1Char('%') : number;
}

SettingsOk PressOk(const SettingsForm& form) {
    SettingsOk ok;
    ok.quality = form.quality;
    ok.deleteSource = form.deleteSource;
    // The typed number counts only while the box is ticked: unticked with "500" typed gives 0.
    ok.maxStorage = form.limitStorage ? form.storageNumber : 0;
    // Checked on the whole number memory takes, so that "0.4" cannot set an interval of 0.
    ok.playInterval = form.intervalNumber > 0 ? form.intervalNumber : 1;
    // Records keep the box's text as typed, not its number, so the stored text and the value in
    // memory can differ.
    const QString storage = form.limitStorage ? form.storage : QStringLiteral("0");
    const QString interval = form.intervalNumber > 0 ? form.interval : QStringLiteral("1");
    ok.records = {{QStringLiteral("JpegQua"), QString::number(form.quality)},
                  {QStringLiteral("Delete"), form.deleteSource ? QStringLiteral("1") : QStringLiteral("0")},
                  {QStringLiteral("MaxStorage"), storage},
                  {QStringLiteral("PlayInterval"), interval}};
    return ok;
}

StoreResult ApplySettings(const SettingsOk& ok, Settings& settings, const QString& settingsFile) {
    settings.JpegQua = ok.quality;
    settings.Delete = ok.deleteSource;
    settings.MaxStorage = ok.maxStorage;
    settings.PlayInterval = ok.playInterval;
    // Stops at the first record that fails and returns its result; the records after it are not
    // written.
    for (const auto& [key, value] : ok.records)
        if (StoreResult written = WriteSetting(key, value, settingsFile); !written.ok())
            return written;
    return StoreResult::Success();
}
