// The progress window: percentages, elapsed seconds on a clock the test sets, one window for nested users.
#include "fileops/ui/ProgressWindow.h"
#include "platform/ui/Forms.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(PercentTextTest, TruncatesTowardZero) {
    const std::tuple<qint64, qint64, const char*> rows[] = {
        {0, 1, "0%"},    {1, 3, "33%"},   {2, 3, "66%"},   {5, 5, "100%"},
        {0, 0, "0%"},    {7, 0, "0%"},    {999, 1000, "99%"},
        {3'000'000'000, 6'000'000'000, "50%"}, // beyond 32 bits
    };
    for (const auto& [done, total, text] : rows)
        EXPECT_EQ(PercentText(done, total), text) << done << " of " << total;
}

class ProgressWindowTest : public ::testing::Test {
protected:
    double now = 0; // seconds since midnight, as the window's clock reads them
    ProgressWindow progress{nullptr, [this] { return now; }};

    QString elapsedAt(double seconds) {
        now = seconds;
        progress.window()->Timer1_Timer();
        return progress.window()->LabTime->text();
    }
};

TEST_F(ProgressWindowTest, NeverOpensByItself) {
    progress.ShowProgress(1, 2);
    progress.setItem("a.txt");
    progress.close();
    EXPECT_EQ(progress.window(), nullptr);
    EXPECT_FALSE(IsFormLoaded("Form5"));
}

TEST_F(ProgressWindowTest, PendingEventsRunBetweenSteps) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    progress.betweenSteps(); // unloaded, as while a stored file is opened
    EXPECT_TRUE(ran);
    EXPECT_EQ(progress.window(), nullptr);
}

TEST_F(ProgressWindowTest, ShowsTitleItemAndPercentage) {
    progress.open("Adding Files ...");
    Form5* form = progress.window();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IsFormLoaded("form5")); // names compare ignoring letter case
    EXPECT_EQ(form->windowTitle(), "Progress");
    EXPECT_EQ(form->Label1->text(), "Adding Files ...");
    EXPECT_EQ(form->Label3->text(), "");
    EXPECT_EQ(form->Label4->text(), "Time :");
    EXPECT_EQ(form->LabTime->text(), "0 secounds.");
    EXPECT_EQ(form->Timer1->interval(), 1000);
    progress.setItem("a.txt");
    progress.ShowProgress(1, 3);
    EXPECT_EQ(form->Label2->text(), "a.txt");
    EXPECT_EQ(form->Label3->text(), "33%");
    form->close(); // the user cannot close it
    EXPECT_TRUE(form->isVisible());
    progress.close();
    EXPECT_EQ(progress.window(), nullptr);
    EXPECT_FALSE(IsFormLoaded("Form5"));
    progress.ShowProgress(2, 3); // reports after the close go nowhere
    EXPECT_EQ(progress.window(), nullptr);
}

TEST_F(ProgressWindowTest, NestedUsersShareOneWindow) {
    now = 100;
    progress.open("Moving Files ...");
    Form5* outer = progress.window();
    now = 105;
    progress.open("Deleting Files ...");
    EXPECT_EQ(progress.window(), outer);
    EXPECT_EQ(outer->Label1->text(), "Deleting Files ...");
    EXPECT_EQ(elapsedAt(107.2), "7 secounds."); // the outer open's start time stays
    progress.close();
    EXPECT_EQ(progress.window(), outer); // the outer operation still runs
    progress.close();
    EXPECT_EQ(progress.window(), nullptr);
    progress.open("Copying Files ...");
    EXPECT_EQ(progress.window()->LabTime->text(), "0 secounds."); // a new window starts afresh
    EXPECT_EQ(progress.window()->Label2->text(), "");
}

TEST_F(ProgressWindowTest, ElapsedSeconds) {
    struct Row {
        double opened, tick;
        const char* shown;
    };
    const Row rows[] = {
        {10.6, 11.2, "0 secounds."}, // starts at 11 (rounded), ticks count whole seconds
        {10.6, 12.2, "1 secounds."},
        {10.5, 11.2, "1 secounds."},  // halves round to the even neighbour: 10
        {11.5, 12.9, "0 secounds."},  // 12
        {86399.4, 2.0, "3 secounds."}, // across midnight the count goes on
    };
    for (const Row& row : rows) {
        now = row.opened;
        progress.open("Exporting Files ...");
        EXPECT_EQ(elapsedAt(row.tick), row.shown) << row.opened << " -> " << row.tick;
        progress.close();
    }
}

} // namespace
