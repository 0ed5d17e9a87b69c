/*
 * Checks where UI rectangles land on screen once a canvas has laid them out. Tests build a small
 * tree under a root canvas, set anchors, scale, screen size or grid fields, call RebuildLayout and
 * compare the resulting rectangles with figures worked out by hand. Expectations are in screen
 * pixels or in canvas units, so the canvas scale factor links the two.
 */
#include <cmath>

#include "platform/ui/GridLayoutGroup.h"
#include "ui/UiFixture.h"

namespace pg::test {
namespace {

class LayoutTest : public UiTest {};

// Inputs are in canvas units. The expected corners count from the bottom left of the screen with y
// going up.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 expectMin, expectMax;  // screen pixels
};

// The root canvas is 1080 x 2340 units on a 540 x 1170 screen: one unit is half a pixel.
TEST_F(LayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    // For "centred, moved" the anchor is the canvas centre (540, 1170). Adding (100, -50) gives
    // (640, 1120), and half of 200 x 100 either side gives (540, 1070) to (740, 1170) units, which
    // halve to the pixels listed. With stretched anchors the size is added to the anchored span:
    // 1080 - 100 = 980 units wide.
    const LayoutCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {220, 560},
         {320, 610}},
        {"centred, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, -50},
         {200, 100},
         {270, 535},
         {370, 585}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {25, 50},
         {515, 1120}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {10, 1130}, {60, 1155}},
        {"bottom right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 100}, {435, 5}, {535, 55}},
        {"stretched across, pivot at left",
         {0, 0.5f},
         {1, 0.5f},
         {0, 0.5f},
         {0, 100},
         {-40, 80},
         {0, 615},
         {520, 655}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 1110}, {540, 1170}},
    };
    GameObject* canvas = MakeCanvas();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = MakeRect(c.what, canvas, c.pos, c.size, c.anchorMin, c.anchorMax);
        rt->pivot = c.pivot;
        // The pivot was changed after MakeRect, so the layout must run again before the corners
        // are read. Corner 0 is the minimum and corner 2 the maximum.
        canvas->GetComponent<Canvas>()->RebuildLayout();
        Vec2 corners[4];
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, c.expectMin.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.expectMin.y, 1e-3f);
        EXPECT_NEAR(corners[2].x, c.expectMax.x, 1e-3f);
        EXPECT_NEAR(corners[2].y, c.expectMax.y, 1e-3f);
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRectangleAndScale) {
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {400, 400});
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    RectTransform* corner =
        MakeRect("Corner", panel->gameObject(), {0, 0}, {100, 100}, {1, 1}, {1, 1});
    corner->pivot = {1, 1};
    canvas->GetComponent<Canvas>()->RebuildLayout();
    Vec2 c[4];
    corner->GetWorldCorners(c);
    // Panel: 200 units wide at half scale = 50 px either side of (270, 585).
    EXPECT_NEAR(c[2].x, 320, 1e-3f);
    EXPECT_NEAR(c[2].y, 635, 1e-3f);
    // Both scales apply: 100 units x 0.5 for the canvas x 0.5 for the panel is 25 px, back from
    // the pivot at 320.
    EXPECT_NEAR(c[0].x, 295, 1e-3f);
    EXPECT_NEAR(c[0].y, 610, 1e-3f);
    // The layout drives the Transform: the pivot's world position is the corner.
    EXPECT_NEAR(corner->transform()->position().x, 320, 1e-3f);
    // Setting a size with anchors that span keeps the visible size asked for.
    RectTransform* strip = MakeRect("Strip", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 0});
    strip->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(strip->rect().width, 300);
    // The anchors span the full 1080 units, so a width of 300 is stored as the difference, -780.
    EXPECT_FLOAT_EQ(strip->sizeDelta.x, 300 - 1080);
}

TEST_F(LayoutTest, ScalerMatchesWidthHeightOrABlend) {
    // The reference size is 1080 x 2340. A match of 0 takes the width ratio and 1 the height
    // ratio. The blend is geometric: ratios 2 and 1 at 0.5 give the square root of 2, not 1.5.
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {{540, 1170, 0, 0.5f},
                 {1080, 1080, 1, 1080.0f / 2340.0f},
                 {2160, 2340, 0.5f, std::sqrt(2.0f)},
                 {1080, 2340, 0.3f, 1.0f}};
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        // Read before the rebuild, so the factor must already follow the new screen size and
        // match.
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f)
            << c.w << "x" << c.h;
        canvas->GetComponent<Canvas>()->RebuildLayout();
        Rect r = canvas->GetComponent<RectTransform>()->rect();
        EXPECT_NEAR(r.width * c.scale, static_cast<float>(c.w), 1e-2f);
    }
}

TEST_F(LayoutTest, GridPlacesActiveChildrenRowByRow) {
    GameObject* canvas = MakeCanvas();
    RectTransform* grid = MakeRect("Grid", canvas, {0, 0}, {400, 400}, {0, 1}, {0, 1});
    grid->pivot = {0, 1};
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 20};
    layout->padding.left = 5;
    layout->padding.top = 7;
    // A width of 400 has room for three columns (5 + 3 x 100 + 2 x 10 = 325), so it is this limit
    // that wraps the third active cell.
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 2;
    std::vector<RectTransform*> cells;
    cells.reserve(4);
    for (int i = 0; i < 4; ++i)
        cells.push_back(MakeRect("Cell", grid->gameObject(), {0, 0}, {1, 1}));
    cells[1]->gameObject()->SetActive(false);  // skipped, the others close up
    canvas->GetComponent<Canvas>()->RebuildLayout();
    // Column two starts at 5 + 100 + 10 = 115 and row two at -(7 + 50 + 20) = -77. Entry 1 is a
    // filler for the inactive cell and is not compared.
    const Vec2 expectTopLeft[] = {{5, -7}, {0, 0}, {115, -7}, {5, -77}};  // grid units
    for (int i : {0, 2, 3}) {
        Rect r = cells[i]->rect();
        // The local position is that of the cell's pivot, and its rect is relative to that pivot,
        // so adding the left and top edges gives the corner.
        Vec2 topLeft = Vec2(cells[i]->transform()->localPosition()) + Vec2(r.x, r.y + r.height);
        EXPECT_NEAR(topLeft.x, expectTopLeft[i].x - 0, 1e-3f) << i;
        EXPECT_NEAR(topLeft.y, expectTopLeft[i].y, 1e-3f) << i;
        EXPECT_EQ(cells[i]->rect().size(), Vec2(100, 50));
    }
}

}  // namespace
}  // namespace pg::test
