// The full-screen viewer's state: the fit with its worked examples, zoom about the screen centre, arrow moves,
// stepping through the list with wrap, the keys and the name line.
#include "pictures/SlideShow.h"

#include <gtest/gtest.h>

namespace {

// The screen size every fit and zoom below is measured against.
const QSizeF kScreen(1024, 768);

void ExpectNear(const QRectF& actual, const QRectF& expected, const char* what) {
    EXPECT_NEAR(actual.left(), expected.left(), 1e-3) << what;
    EXPECT_NEAR(actual.top(), expected.top(), 1e-3) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3) << what;
}

} // namespace

// The scale is the smallest of 1, 1024 / width and 768 / height, and the result is centred. For
// 2048 × 1000 the scale is 0.5, giving 1024 × 500 at top (768 − 500) / 2 = 134. A 1 × 1 picture
// lands at 511.5, and 0 × 0 collapses to the centre point.
TEST(SlideShow, FitsShrinksAndCentresButNeverEnlarges) {
    const struct {
        QSize picture;
        QRectF drawn;
    } cases[] = {
        {{640, 480}, {192, 144, 640, 480}},  {{2048, 768}, {0, 192, 1024, 384}}, {{1000, 2000}, {320, 0, 384, 768}},
        {{2048, 1000}, {0, 134, 1024, 500}}, {{1024, 768}, {0, 0, 1024, 768}},   {{4000, 6000}, {256, 0, 512, 768}},
        {{1, 1}, {511.5, 383.5, 1, 1}},      {{0, 0}, {512, 384, 0, 0}},
    };
    for (const auto& c : cases) {
        SlideShow show;
        show.Fit(c.picture, kScreen);
        EXPECT_EQ(show.drawnRect(), c.drawn) << c.picture.width() << " x " << c.picture.height();
    }
}

TEST(SlideShow, ZoomKeepsThePointAtTheScreenCentre) {
    SlideShow show;
    show.Fit({640, 480}, kScreen);
    show.Nudge(SlideKey::Left); // off centre, so that the zoom's anchor matters
    const QRectF before = show.drawnRect();
    // The picture's point under the centre, as a fraction of its size.
    const auto centre = [](const QRectF& r) {
        return QPointF((512 - r.left()) / r.width(), (384 - r.top()) / r.height());
    };
    // One step in multiplies by 1.5, taking 640 to 960, while the fraction of the picture under
    // the screen centre stays the same.
    show.Zoom(SlideKey::ZoomIn);
    EXPECT_NEAR(show.drawnRect().width(), 960, 1e-3);
    EXPECT_NEAR(centre(show.drawnRect()).x(), centre(before).x(), 1e-6);
    EXPECT_NEAR(centre(show.drawnRect()).y(), centre(before).y(), 1e-6);
    show.Zoom(SlideKey::ZoomIn);
    show.Zoom(SlideKey::ZoomIn);
    // Three steps out after three in must return to the starting rectangle within 1e-3.
    for (int i = 0; i < 3; ++i)
        show.Zoom(SlideKey::ZoomOut);
    ExpectNear(show.drawnRect(), before, "three in, three out");
}

TEST(SlideShow, ZoomStopsAtTheLargestWindowSizeAndNeedsAPicture) {
    SlideShow show;
    show.Fit({640, 480}, kScreen);
    for (int i = 0; i < 100; ++i)
        show.Zoom(SlideKey::ZoomIn);
    // Zoom stops while the width is still at most 16,777,215 and another step of 1.5 would pass
    // it.
    EXPECT_LE(show.drawnRect().width(), 16'777'215);
    EXPECT_GT(show.drawnRect().width() * 1.5, 16'777'215);
    SlideShow empty;
    empty.Fit({}, kScreen);
    // With no picture, zooming changes nothing and the rectangle stays a point at the centre.
    empty.Zoom(SlideKey::ZoomOut);
    EXPECT_EQ(empty.drawnRect(), QRectF(512, 384, 0, 0));
}

TEST(SlideShow, ArrowsMoveByAHundredthOfTheDrawnSize) {
    const struct {
        SlideKey key;
        QPointF topLeft;
    } cases[] = {{SlideKey::Left, {198.4, 144}},
                 {SlideKey::Right, {185.6, 144}},
                 {SlideKey::Up, {192, 148.8}},
                 {SlideKey::Down, {192, 139.2}}};
    for (const auto& c : cases) {
        SlideShow show;
        show.Fit({640, 480}, kScreen);
        show.Nudge(c.key);
        ExpectNear(show.drawnRect(), QRectF(c.topLeft, QSizeF(640, 480)), "arrow");
    }
}

TEST(SlideShow, StepsThroughTheListWithWrap) {
    SlideShow show;
    // Positions run from 1 to the count. A fresh show starts before 1, and Previous from 1 wraps
    // to the last.
    EXPECT_EQ(show.Next(3), 1); // from the start of the program
    EXPECT_EQ(show.Previous(3), 3);
    EXPECT_EQ(show.Next(3), 1);
    show.setIndex(2);
    EXPECT_EQ(show.Next(3), 3);
    // An index beyond the count wraps to 1 on Next, and a count of 0 also gives 1.
    show.setIndex(7); // the list has shrunk meanwhile
    EXPECT_EQ(show.Next(3), 1);
    EXPECT_EQ(show.Next(0), 1);
}

TEST(SlideShow, KeysAndTheirActions) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        SlideKey action;
    } cases[] = {
        {Qt::Key_PageDown, {}, SlideKey::Next},
        {Qt::Key_PageUp, {}, SlideKey::Previous},
        {Qt::Key_Plus, Qt::KeypadModifier, SlideKey::ZoomIn},
        {Qt::Key_Minus, Qt::KeypadModifier, SlideKey::ZoomOut},
        {Qt::Key_Plus, {}, SlideKey::None}, // the plus of the main keyboard
        {Qt::Key_Minus, Qt::ShiftModifier, SlideKey::None},
        {Qt::Key_Left, {}, SlideKey::Left},
        {Qt::Key_Right, Qt::ShiftModifier, SlideKey::Right},
        {Qt::Key_Up, {}, SlideKey::Up},
        {Qt::Key_Down, Qt::KeypadModifier, SlideKey::Down},
        {Qt::Key_F5, {}, SlideKey::Play},
        {Qt::Key_Escape, {}, SlideKey::Close},
        {Qt::Key_Space, {}, SlideKey::None},
        {Qt::Key_A, {}, SlideKey::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideKeyFor(c.key, c.modifiers), c.action) << c.key;
}

TEST(SlideShow, NameLineCarriesTheHintWhileStopped) {
    const QString hint = QStringLiteral("                  Press F5 To Slide Show");
    EXPECT_EQ(hint.size(), 40);
    // The line is three spaces plus the text after the last backslash. The 40-character hint is
    // appended only while the show is not playing.
    EXPECT_EQ(SlideNameLine(QStringLiteral("Kistana\\Docs\\notes.txt"), false), QStringLiteral("   notes.txt") + hint);
    EXPECT_EQ(SlideNameLine(QStringLiteral("Kistana\\Docs"), true), QStringLiteral("   Docs"));
}
