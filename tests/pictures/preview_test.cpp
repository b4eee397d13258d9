// The preview pane's geometry: the fit, zooming, Reset and the mouse pan with its thresholds.
#include "pictures/PicturePreview.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// The pane's width at the main window's design size.
constexpr int kPaneWidth = 187;

// A run of mouse moves: each pair is a number of moves and the step of each.
std::vector<QPointF> Moves(std::initializer_list<std::pair<int, QPointF>> runs) {
    std::vector<QPointF> steps;
    for (const auto& [count, step] : runs)
        steps.insert(steps.end(), count, step);
    return steps;
}

// Moves the mouse from `from` by each step in turn with `buttons` held; gives how many moves shifted the picture.
// Positions are relative to the picture, so a picture that moves does not change them here.
int Drag(PicturePreview& preview, QPointF from, const std::vector<QPointF>& steps,
         Qt::MouseButtons buttons = Qt::LeftButton) {
    int shifts = 0;
    for (const QPointF& step : steps) {
        from += step;
        shifts += preview.Move(buttons, from) ? 1 : 0;
    }
    return shifts;
}

} // namespace

TEST(PicturePreview, FitsEveryPictureToThePaneWidth) {
    const struct {
        QSize picture;
        QRectF image;
        qreal pane;
    } cases[] = {
        {{640, 480}, {0, 0, 186, 139.5}, 140.5}, // shrunk
        {{32, 32}, {0, 0, 186, 186}, 187},       // an icon is stretched to the width
        {{100, 300}, {0, 0, 186, 558}, 559},     // the pane may reach below the window
        {{}, {0, 0, 186, 0}, 1},                 // nothing held
    };
    for (const auto& c : cases) {
        PicturePreview preview(kPaneWidth);
        preview.Fit(c.picture);
        EXPECT_EQ(preview.imageRect(), c.image) << c.picture.width() << " x " << c.picture.height();
        EXPECT_EQ(preview.paneHeight(), c.pane);
        EXPECT_EQ(preview.zoom(), 1.0f);
    }
}

TEST(PicturePreview, ZoomsOutSevenTimesThenNoMore) {
    PicturePreview preview(kPaneWidth);
    preview.Fit({640, 480});
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(preview.ZoomOut()) << i;
    EXPECT_EQ(preview.zoom(), 0.0078125f);
    EXPECT_EQ(preview.imageRect().width(), 186.0 / 128);
    EXPECT_FALSE(preview.ZoomOut());
    EXPECT_EQ(preview.zoom(), 0.0078125f);
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(preview.ZoomIn()) << i;
    EXPECT_EQ(preview.imageRect(), QRectF(0, 0, 186, 139.5));
}

TEST(PicturePreview, ZoomInDoublesUntilTheLargestWindowSize) {
    const struct {
        QSize picture;
        int zoomIns; // 186 × 2^n, or the pane one pixel taller than the picture, stays within 16,777,215 pixels
    } cases[] = {{{640, 480}, 16}, {{100, 300}, 14}};
    for (const auto& c : cases) {
        PicturePreview preview(kPaneWidth);
        preview.Fit(c.picture);
        for (int i = 1; i <= c.zoomIns; ++i) {
            ASSERT_TRUE(preview.ZoomIn()) << i;
            EXPECT_EQ(preview.imageRect().width(), 186.0 * (1 << i));
        }
        const QRectF largest = preview.imageRect();
        EXPECT_FALSE(preview.ZoomIn());
        EXPECT_EQ(preview.imageRect(), largest);
    }
}

TEST(PicturePreview, ZoomKeepsThePointAtTheCornerAndResetFitsAgain) {
    PicturePreview preview(kPaneWidth);
    preview.Fit({640, 480});
    preview.Press(Qt::LeftButton, {0, 0});
    ASSERT_EQ(Drag(preview, {0, 0}, Moves({{6, {-2, -2}}})), 1);
    ASSERT_EQ(preview.imageRect().topLeft(), QPointF(-10, -10));
    preview.ZoomIn();
    preview.ZoomIn();
    EXPECT_EQ(preview.imageRect(), QRectF(-40, -40, 744, 558));
    EXPECT_EQ(preview.zoom(), 4.0f);
    preview.Reset();
    EXPECT_EQ(preview.imageRect(), QRectF(0, 0, 186, 139.5));
    EXPECT_EQ(preview.zoom(), 1.0f);
}

TEST(PicturePreview, PanWaitsForMoreThanTenPixelsAndSixMoves) {
    const struct {
        const char* what;
        std::vector<QPointF> steps;
        int shifts;
        QPointF offset;
    } cases[] = {
        {"15 pixels in five moves", Moves({{5, {3, 0}}}), 0, {0, 0}},
        {"18 pixels in six moves", Moves({{6, {3, 0}}}), 1, {15, 0}},
        {"10 pixels in ten moves", Moves({{10, {1, 0}}}), 0, {0, 0}},
        {"the eleventh pixel moves by the last step only", Moves({{11, {1, 0}}}), 1, {5, 0}},
        {"back and forth",
         Moves({{1, {5, 0}}, {1, {-5, 0}}, {1, {5, 0}}, {1, {-5, 0}}, {1, {5, 0}}, {1, {-5, 0}}}),
         0,
         {0, 0}},
        {"up and left", Moves({{6, {-4, -4}}}), 1, {-20, -20}},
        // Every move counts on both axes, so a first large vertical move after six moves shifts at once.
        {"y after six x moves", Moves({{6, {1, 0}}, {1, {0, 11}}}), 1, {0, 55}},
    };
    for (const auto& c : cases) {
        PicturePreview preview(kPaneWidth);
        preview.Fit({640, 480});
        preview.Press(Qt::LeftButton, {50, 50});
        EXPECT_EQ(Drag(preview, {50, 50}, c.steps), c.shifts) << c.what;
        EXPECT_EQ(preview.imageRect().topLeft(), c.offset) << c.what;
    }
}

TEST(PicturePreview, PanStepGrowsWithTheZoom) {
    PicturePreview preview(kPaneWidth);
    preview.Fit({640, 480});
    preview.ZoomIn();
    preview.Press(Qt::LeftButton, {0, 0});
    Drag(preview, {0, 0}, Moves({{6, {2, 0}}}));
    EXPECT_EQ(preview.imageRect().left(), 20); // the last step of 2, times 5, times zoom 2
}

TEST(PicturePreview, OnlyTheLeftButtonAlonePans) {
    const std::vector<QPointF> steps = Moves({{7, {4, 0}}});
    for (const Qt::MouseButtons buttons :
         {Qt::MouseButtons(Qt::RightButton), Qt::LeftButton | Qt::RightButton, Qt::MouseButtons(Qt::NoButton)}) {
        PicturePreview preview(kPaneWidth);
        preview.Fit({640, 480});
        preview.Press(Qt::LeftButton, {0, 0});
        EXPECT_EQ(Drag(preview, {0, 0}, steps, buttons), 0) << int(buttons);
        EXPECT_EQ(preview.imageRect().topLeft(), QPointF(0, 0));
    }
}

TEST(PicturePreview, WhatADragLeavesOverCountsTowardsTheNext) {
    PicturePreview preview(kPaneWidth);
    preview.Fit({640, 480});
    preview.Press(Qt::LeftButton, {0, 0});
    EXPECT_EQ(Drag(preview, {0, 0}, Moves({{4, {3, 0}}})), 0);
    // A right press does not start a drag; a left press elsewhere does, and keeps the gathered movement.
    preview.Press(Qt::RightButton, {90, 0});
    preview.Press(Qt::LeftButton, {40, 0});
    EXPECT_EQ(Drag(preview, {40, 0}, Moves({{2, {1, 0}}})), 1);
    EXPECT_EQ(preview.imageRect().left(), 5);
}
