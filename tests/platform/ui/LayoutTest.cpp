/*
 * Checks how UI rectangles are placed: anchors, pivots and sizes, nesting and scale, the canvas
 * scaler, the grid, and the mapping between screen and anchored positions. The tests build
 * rectangles with the UiTest helpers, call RebuildLayout on the canvas and compare the result with
 * numbers worked out by hand. Sizes and anchored positions are in canvas units, while world
 * positions are screen pixels, so the canvas scale stands between the two. A change to a
 * rectangle's fields reaches its Transform in the next layout pass, so the order of edit, rebuild
 * and read matters throughout.
 */
#include <cmath>
#include <functional>

#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/UiFixture.h"

namespace pg::test {
namespace {

class LayoutTest : public UiTest {};

struct LayoutCase {
    const char* what;
    // Anchors are fractions of the parent's rectangle and the pivot is a fraction of the
    // rectangle's own. Position and size are in canvas units, and where the anchors span an axis
    // the size is added to that span.
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 expectMin, expectMax;  // screen pixels
};

// The root canvas is 1080 x 2340 units on a 540 x 1170 screen: one unit is half a pixel.
TEST_F(LayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    // Take "stretched with margins": 1080 x 2340 less 100 and 200 is 980 x 2140 units, or 490 x
    // 1070 pixels. Centred on (270, 585), that runs from (25, 50) to (515, 1120). In "stretched
    // across, pivot at left" the width is 1080 - 40 = 1040 units, or 520 pixels, measured from the
    // left edge because the pivot sits there.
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
        // The pivot was set after the rectangle was made, so the corners are right only once this
        // pass has run.
        canvas->GetComponent<Canvas>()->RebuildLayout();
        Vec2 corners[4];
        rt->GetWorldCorners(corners);
        // Corner 0 is the bottom left and corner 2 the top right.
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
    // Anchor and pivot are both at the top right, so this corner stays on the panel's corner
    // whatever the size.
    corner->pivot = {1, 1};
    canvas->GetComponent<Canvas>()->RebuildLayout();
    Vec2 c[4];
    corner->GetWorldCorners(c);
    // Panel: 200 units wide at half scale = 50 px either side of (270, 585).
    EXPECT_NEAR(c[2].x, 320, 1e-3f);
    EXPECT_NEAR(c[2].y, 635, 1e-3f);
    // 100 units shrink by the canvas scale and again by the panel's: 100 * 0.5 * 0.5 = 25 pixels,
    // so the left edge is at 320 - 25.
    EXPECT_NEAR(c[0].x, 295, 1e-3f);
    EXPECT_NEAR(c[0].y, 610, 1e-3f);
    // The layout drives the Transform: the pivot's world position is the corner.
    EXPECT_NEAR(corner->transform()->position().x, 320, 1e-3f);
    // Setting a size with anchors that span keeps the visible size asked for.
    RectTransform* strip = MakeRect("Strip", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 0});
    strip->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(strip->rect().width, 300);
    // The anchors span the full 1080 units, and the visible width is that span plus sizeDelta. A
    // width of 300 therefore needs a sizeDelta of -780.
    EXPECT_FLOAT_EQ(strip->sizeDelta.x, 300 - 1080);
}

// Expand keeps the whole reference (1080 x 2340) on screen whatever the shape; the other modes
// follow width, height or a blend of them.
TEST_F(LayoutTest, ScalerExpandsOrMatchesWidthHeightOrABlend) {
    using Mode = CanvasScaler::ScreenMatchMode;
    struct Case {
        int w, h;
        Mode mode;
        // A match of 0 follows the width and 1 the height. In between, the two ratios are blended
        // as powers, not linearly: 2160 / 1080 = 2 and 2340 / 2340 = 1 at 0.5 give the square root
        // of 2, not 1.5.
        float match, scale;
    } cases[] = {{540, 1170, Mode::MatchWidthOrHeight, 0, 0.5f},
                 {1080, 1080, Mode::MatchWidthOrHeight, 1, 1080.0f / 2340.0f},
                 {2160, 2340, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
                 {1080, 2340, Mode::MatchWidthOrHeight, 0.3f, 1.0f},
                 {540, 1170, Mode::Expand, 0, 0.5f},
                 {540, 960, Mode::Expand, 0, 960.0f / 2340.0f},    // 9:16: by height
                 {540, 1260, Mode::Expand, 0, 0.5f},               // 9:21: by width
                 {768, 1024, Mode::Expand, 1, 1024.0f / 2340.0f},  // match ignored
                 {1280, 720, Mode::Expand, 0, 720.0f / 2340.0f},
                 {1280, 720, Mode::Shrink, 0, 1280.0f / 1080.0f}};
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        // Expand takes the smaller of the two ratios and Shrink the larger. At 540 x 960 they are
        // 0.5 and about 0.41, so Expand gives 0.41. At 1280 x 720 they are about 1.19 and 0.31, so
        // Shrink gives 1.19.
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        // Read before the layout pass, so the factor must already follow the new screen size and
        // mode.
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f)
            << c.w << "x" << c.h;
        canvas->GetComponent<Canvas>()->RebuildLayout();
        Rect r = canvas->GetComponent<RectTransform>()->rect();
        // The canvas always fills the screen, so its width in units grows as the scale drops: 540
        // pixels at 960 / 2340 are about 1316 units, more than the reference 1080.
        EXPECT_NEAR(r.width * c.scale, static_cast<float>(c.w), 1e-2f);
    }
}

TEST_F(LayoutTest, GridPlacesActiveChildrenRowByRow) {
    GameObject* canvas = MakeCanvas();
    RectTransform* grid = MakeRect("Grid", canvas, {0, 0}, {400, 400}, {0, 1}, {0, 1});
    // With the pivot at the top left, the children's local positions are measured from that
    // corner, x to the right and y negative going down.
    grid->pivot = {0, 1};
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 20};
    layout->padding.left = 5;
    layout->padding.top = 7;
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 2;
    std::vector<RectTransform*> cells;
    cells.reserve(4);
    for (int i = 0; i < 4; ++i)
        cells.push_back(MakeRect("Cell", grid->gameObject(), {0, 0}, {1, 1}));
    cells[1]->gameObject()->SetActive(false);  // skipped, the others close up
    canvas->GetComponent<Canvas>()->RebuildLayout();
    // Cell 0 starts at the padding, (5, -7). The next column is at 5 + 100 + 10 = 115 and the next
    // row at -(7 + 50 + 20) = -77. With cell 1 inactive, cell 2 takes the second column and cell 3
    // opens the second row. The entry for cell 1 is a filler that the loop never reads.
    const Vec2 expectTopLeft[] = {{5, -7}, {0, 0}, {115, -7}, {5, -77}};  // grid units
    for (int i : {0, 2, 3}) {
        Rect r = cells[i]->rect();
        // The local position is where the pivot lies, and the rect is relative to the pivot, so
        // adding its left and top edges gives the corner whatever the pivot is.
        Vec2 topLeft = Vec2(cells[i]->transform()->localPosition()) + Vec2(r.x, r.y + r.height);
        EXPECT_NEAR(topLeft.x, expectTopLeft[i].x - 0, 1e-3f) << i;
        EXPECT_NEAR(topLeft.y, expectTopLeft[i].y, 1e-3f) << i;
        // The cells were made 1 x 1, so this size can only come from the grid.
        EXPECT_EQ(cells[i]->rect().size(), Vec2(100, 50));
    }
}

// The layout's own mapping between screen pixels and anchored positions, through anchors,
// pivots, nested (scaled, turned) rectangles and the canvas scale.
TEST_F(LayoutTest, ScreenAndAnchoredPositionsMapBothWays) {
    // The panel's values count only when nested is set. The anchored position is in canvas units,
    // the target in screen pixels, and the turn in degrees.
    struct Case {
        const char* what;
        int screenW, screenH;
        bool nested;
        Vec2 panelAnchorMin, panelAnchorMax, panelPivot, panelPos, panelSize;
        float panelScale, panelTurn;
        Vec2 anchorMin, anchorMax, pivot, anchored, target;
    } cases[] = {
        // clang-format off
        {"centred", 540, 1170, false, {}, {}, {}, {}, {}, 1, 0,
         {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {10, 20}},
        {"corner anchors and pivot", 540, 1170, false, {}, {}, {}, {}, {}, 1, 0,
         {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {500, 30}},
        {"stretched, off-centre pivot", 540, 1170, false, {}, {}, {}, {}, {}, 1, 0,
         {0, 0}, {1, 1}, {0.2f, 0.7f}, {3, 4}, {270, 585}},
        {"in a top-left panel", 540, 1170, true,
         {0, 1}, {0, 1}, {0, 1}, {40, -60}, {400, 300}, 1, 0,
         {1, 0}, {1, 0}, {0.5f, 0.5f}, {-20, 15}, {100, 900}},
        {"in a half-size panel turned a quarter", 540, 1170, true,
         {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 70}, {400, 300}, 0.5f, 90,
         {0, 0}, {1, 1}, {0, 0}, {12, -7}, {300, 400}},
        {"in a stretched panel, canvas scale 1", 1080, 2340, true,
         {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, 1, 0,
         {0, 1}, {0, 1}, {0, 1}, {25, -35}, {1000, 2000}},
        {"canvas scale a quarter", 270, 585, true,
         {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {600, 400}, 2, 0,
         {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {-40, 8}, {5, 580}},
        {"canvas scale 2", 2160, 4680, true,
         {1, 1}, {1, 1}, {1, 1}, {-50, -50}, {300, 300}, 1, 30,
         {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.9f}, {60, 60}, {2000, 4500}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the canvas is made. The four sizes used share the shape of the reference, so
        // the canvas scale is simply 0.25, 0.5, 1 or 2.
        Screen::SetSize(c.screenW, c.screenH);
        GameObject* canvasObject = MakeCanvas(c.what);
        Canvas* canvas = canvasObject->GetComponent<Canvas>();
        GameObject* parent = canvasObject;
        RectTransform* panel = nullptr;
        if (c.nested) {
            panel = MakeRect("Panel", canvasObject, c.panelPos, c.panelSize, c.panelAnchorMin,
                             c.panelAnchorMax);
            panel->pivot = c.panelPivot;
            panel->transform()->SetLocalScale(Vec3(c.panelScale, c.panelScale, 1));
            panel->transform()->SetLocalEulerAngles({0, 0, c.panelTurn});
            parent = panel->gameObject();
        }
        RectTransform* rt =
            MakeRect("Rect", parent, c.anchored, {50, 40}, c.anchorMin, c.anchorMax);
        rt->pivot = c.pivot;
        canvas->RebuildLayout();
        // Reads the Transform, which shows the result of the last layout pass. screenPosition
        // works from the anchors and can be ahead of it.
        auto pivotOnScreen = [&] { return Vec2(rt->transform()->position()); };

        // Forward: where the layout pass puts the pivot, and before the pass as well.
        EXPECT_LT(glm::distance(rt->screenPosition(), pivotOnScreen()), 2e-3f);
        // The panel and the rectangle both move with no pass in between, so the prediction has to
        // take the parent's pending move into account, not just the rectangle's own.
        if (panel) panel->anchoredPosition += Vec2(17, -9);
        rt->anchoredPosition += Vec2(5, 5);
        Vec2 predicted = rt->screenPosition();
        canvas->RebuildLayout();
        EXPECT_LT(glm::distance(predicted, pivotOnScreen()), 2e-3f) << "before the pass";

        // Inverse: both ways round.
        Vec2 a = rt->anchoredPosition;
        // First from anchored to screen and back, then from screen to anchored and back. An error
        // in one direction that the other does not mirror shows up here.
        EXPECT_LT(glm::distance(rt->ScreenToAnchored(rt->AnchoredToScreen(a)), a), 2e-3f);
        EXPECT_LT(glm::distance(rt->AnchoredToScreen(rt->ScreenToAnchored(c.target)), c.target),
                  2e-3f);
        EXPECT_LT(glm::distance(rt->AnchoredToLocal(rt->LocalToAnchored({3, 4})), Vec2(3, 4)),
                  1e-4f);

        // Placing on a screen point holds now and through the layout pass.
        rt->SetScreenPosition(c.target);
        // No pass has run since the call, so it must have moved the Transform itself. The check
        // after the rebuild shows that the anchored position was set to match, or the layout would
        // pull the rectangle away.
        EXPECT_LT(glm::distance(pivotOnScreen(), c.target), 2e-3f);
        canvas->RebuildLayout();
        EXPECT_LT(glm::distance(pivotOnScreen(), c.target), 2e-3f) << "after the pass";
        Object::Destroy(canvasObject);
        // The destroyed canvas is gone after a frame, so the next case starts without it.
        RunFrames(1);
    }
}

// A plain Transform write on a UI object becomes its anchored position: the layout keeps the
// place and the anchors still work from there.
TEST_F(LayoutTest, PlainPositionWritesOnARectangleSurviveTheLayoutPass) {
    using Write = std::function<void(Transform*)>;
    struct Case {
        const char* what;
        Write write;
        // Where the pivot must be after the write, and stay after the layout passes.
        Vec2 expectScreen;  // pixels, on the 0.5-scale canvas
        float expectZ;      // z stays the Transform's own
    } cases[] = {
        {"local position",
         Write([](Transform* t) {
             // Local to the panel, whose pivot is at its centre, (270, 585). On this canvas 30 and
             // -40 units are 15 and -20 pixels.
             t->SetLocalPosition({30, -40, 5});
         }),
         {270 + 15, 585 - 20},
         5},
        {"world position",
         Write([](Transform* t) {
             // World positions are screen pixels already, so the canvas scale plays no part.
             t->SetPosition({100, 200, 5});
         }),
         {100, 200},
         5},
        {"translation",
         Write([](Transform* t) {
             // The true asks for world space, so the step is in pixels. It starts from the panel's
             // corner at (320, 635) and ends at (310, 641).
             t->Translate({-10, 6, 0}, true);
         }),
         {270 + 50 - 10, 585 + 50 + 6},
         0},
    };
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {200, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The top right corner of the panel: (270, 585) + (50, 50) pixels.
        RectTransform* rt = MakeRect("Rect", panel->gameObject(), {0, 0}, {10, 10}, {1, 1}, {1, 1});
        canvas->GetComponent<Canvas>()->RebuildLayout();
        c.write(rt->transform());
        // The second pass would expose a position that is taken over once and then drifts or is
        // applied twice.
        for (int pass = 0; pass < 2; ++pass)
            canvas->GetComponent<Canvas>()->RebuildLayout();
        Vec3 p = rt->transform()->position();
        EXPECT_NEAR(p.x, c.expectScreen.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expectScreen.y, 1e-3f);
        EXPECT_LT(glm::distance(rt->screenPosition(), c.expectScreen), 1e-3f);
        // The layout works in x and y only, so a depth that was written has to come through
        // unchanged.
        EXPECT_NEAR(rt->transform()->localPosition().z, c.expectZ, 1e-4f);
        // Anchored to the corner: the panel growing by 100 units carries it 25 pixels.
        panel->sizeDelta += Vec2(100, 100);
        canvas->GetComponent<Canvas>()->RebuildLayout();
        EXPECT_LT(glm::distance(rt->screenPosition(), c.expectScreen + Vec2(25, 25)), 1e-3f);
        EXPECT_LT(glm::distance(Vec2(rt->transform()->position()), c.expectScreen + Vec2(25, 25)),
                  1e-3f);
        // All cases share the panel, so its size goes back to 200 x 200 before the next one.
        panel->sizeDelta -= Vec2(100, 100);
        Object::Destroy(rt->gameObject());
        RunFrames(1);
    }

    // The layout's own writes leave the anchored position exactly as set.
    RectTransform* rt = MakeRect("Exact", panel->gameObject(), {0.1f, 1.0f / 3.0f}, {10, 10});
    // The parent changes before each pass, so the layout has fresh work every time. If it took its
    // own writes for a user's, the anchored position would be computed back from the Transform,
    // and rounding would creep in.
    for (int i = 0; i < 20; ++i) {
        panel->sizeDelta.x += 0.37f;
        canvas->GetComponent<Canvas>()->RebuildLayout();
    }
    // Compared exactly and not within a tolerance, since neither 0.1 nor a third has an exact
    // binary form and a round trip could alter the last bits.
    EXPECT_EQ(rt->anchoredPosition, Vec2(0.1f, 1.0f / 3.0f));

    // Without its RectTransform the object's position is the Transform's alone again.
    GameObject* go = rt->gameObject();
    // Removes just the component. The object was fetched beforehand, because the pointer to the
    // rectangle must not be used after this.
    Object::Destroy(rt);
    RunFrames(1);
    ASSERT_FALSE(go->GetComponent<RectTransform>());
    go->transform()->SetLocalPosition({1, 2, 3});
    // With the component gone, this pass must leave the position that was just written alone.
    canvas->GetComponent<Canvas>()->RebuildLayout();
    EXPECT_EQ(go->transform()->localPosition(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace pg::test
