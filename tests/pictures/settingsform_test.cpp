// The Settings dialog's rules: how it opens, the quality label, and what OK writes and takes into memory.
#include "pictures/SettingsForm.h"

#include <gtest/gtest.h>

TEST(SettingsForm, OpensWithTheHeldValues) {
    // A stored storage value of 0 opens with the limit unticked and 700 shown in the box. The
    // interval is shown as its number.
    const SettingsForm none = LoadSettingsForm(80, false, 0, 5000);
    EXPECT_FALSE(none.limitStorage);
    EXPECT_EQ(none.storage, QStringLiteral("700"));
    EXPECT_EQ(none.interval, QStringLiteral("5000"));
    const SettingsForm some = LoadSettingsForm(90, true, 200, 250);
    EXPECT_TRUE(some.limitStorage);
    EXPECT_EQ(some.storage, QStringLiteral("200"));
    EXPECT_TRUE(some.deleteSource);
    EXPECT_EQ(some.quality, 90);
    EXPECT_EQ(QualityLabel(90, false), QStringLiteral("90"));
    // The percent sign is added only when the second argument is true.
    EXPECT_EQ(QualityLabel(90, true), QStringLiteral("90%"));
}

TEST(SettingsForm, OkWritesTheBoxesAsTypedInOrder) {
    SettingsForm form = LoadSettingsForm(80, false, 0, 5000);
    form.quality = 90;
    form.deleteSource = true;
    form.limitStorage = true;
    form.storage = QStringLiteral("200");
    form.storageNumber = 200;
    form.interval = QStringLiteral("2500 ms");
    form.intervalNumber = 2500;
    // Records are written in the order quality, delete, storage, interval. The interval keeps its
    // typed text "2500 ms", while the held values use the parsed numbers.
    const SettingsOk ok = PressOk(form);
    const QList<QPair<QString, QString>> records = {{QStringLiteral("JpegQua"), QStringLiteral("90")},
                                                    {QStringLiteral("Delete"), QStringLiteral("1")},
                                                    {QStringLiteral("MaxStorage"), QStringLiteral("200")},
                                                    {QStringLiteral("PlayInterval"), QStringLiteral("2500 ms")}};
    EXPECT_EQ(ok.records, records);
    EXPECT_EQ(ok.quality, 90);
    EXPECT_TRUE(ok.deleteSource);
    EXPECT_EQ(ok.maxStorage, 200);
    EXPECT_EQ(ok.playInterval, 2500);
}

TEST(SettingsForm, OkWritesZeroWhileTheLimitIsOff) {
    // With the box unticked, storage is written and held as 0. The delete flag, here false, is
    // written as "0".
    const SettingsOk ok = PressOk(LoadSettingsForm(80, false, 0, 5000));
    EXPECT_EQ(ok.records.at(1).second, QStringLiteral("0"));
    EXPECT_EQ(ok.records.at(2).second, QStringLiteral("0"));
    EXPECT_EQ(ok.maxStorage, 0);
}

TEST(SettingsForm, OkMakesAnIntervalBelowOneIntoOne) {
    const struct {
        const char* text;
        int number; // as start-up reads the text
        const char* written;
        int held;
    } cases[] = {
        {"0", 0, "1", 1},   {"-5", -5, "1", 1}, {"abc", 0, "1", 1},           {"", 0, "1", 1},
        {"0.4", 0, "1", 1}, {"1", 1, "1", 1},   {"5000", 5000, "5000", 5000}, {"7 ms", 7, "7 ms", 7},
    };
    for (const auto& c : cases) {
        SettingsForm form = LoadSettingsForm(80, false, 0, 5000);
        form.interval = QString::fromUtf8(c.text);
        form.intervalNumber = c.number;
        const SettingsOk ok = PressOk(form);
        EXPECT_EQ(ok.records.at(3).second, QString::fromUtf8(c.written)) << c.text;
        EXPECT_EQ(ok.playInterval, c.held) << c.text;
    }
}
