/*
 * Checks which widget a tap reaches, and that the canvas taking the tap is the one the renderer
 * draws last. The tests build canvases in code, run a frame and send taps in screen pixels through
 * the fixture; callbacks hooked up by Count add to a map that Clicks reads back. The fixture's
 * screen is half the canvas reference size, so distances from the centre in canvas units halve in
 * pixels. The draw order test rebuilds the scene for each row of a table and clears the counts
 * with it.
 */
#include <algorithm>
#include <functional>
#include <map>

#include "platform/render/UiDrawSource.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiFixture.h"

namespace pg::test {
namespace {

class PointerTest : public UiTest {
protected:
    // Looks the button up without inserting, so one that was never clicked, or never passed to
    // Count, reads as 0.
    int Clicks(Button* b) {
        auto it = clicks_.find(b);
        return it == clicks_.end() ? 0 : it->second;
    }
    void Count(Button* b) {
        b->onClick.AddCallback([this, b] { ++clicks_[b]; });
    }

    // Counts are keyed by button address, and a button in a rebuilt scene may land on an address
    // used before, so old counts must go with the old scene.
    void ResetClicks() { clicks_.clear(); }

private:
    std::map<Button*, int> clicks_;
};

TEST_F(PointerTest, TopmostTargetWins) {
    // Same place on screen: a higher sorting order wins over creation order.
    GameObject* high = MakeCanvas("High", 5);
    GameObject* low = MakeCanvas("Low", 0);
    Button* onHigh = MakeButton("A", high, {0, 0}, {300, 300});
    Button* onLow = MakeButton("B", low, {0, 0}, {300, 300});
    // Within a canvas the later sibling draws on top, so it takes the press.
    Button* under = MakeButton("Under", low, {0, -600}, {300, 300});
    Button* over = MakeButton("Over", low, {0, -600}, {300, 300});
    for (Button* b : {onHigh, onLow, under, over})
        Count(b);
    RunFrames(1);

    // The screen centre in pixels. A 300 unit button covers 150 of them, x 195 to 345 and y 510 to
    // 660, so this tap falls on both centre buttons.
    Tap({270, 585});
    EXPECT_EQ(Clicks(onHigh), 1);
    EXPECT_EQ(Clicks(onLow), 0);
    // 600 units below the centre is 300 pixels: 585 - 300 = 285.
    Tap({270, 285});
    EXPECT_EQ(Clicks(over), 1);
    EXPECT_EQ(Clicks(under), 0);

    // A label that is no raycast target lets presses through; a plain image blocks them.
    RectTransform* label = MakeRect("Label", high, {0, 0}, {300, 300});
    label->gameObject()->AddComponent<Text>()->raycastTarget = false;
    high->transform()->SetAsLastSibling();
    Tap({270, 585});
    EXPECT_EQ(Clicks(onHigh), 2);
    MakeRect("Sheet", high, {0, 0}, {300, 300})->gameObject()->AddComponent<Image>();
    Tap({270, 585});
    // Still 2: the sheet has no button of its own, yet the press goes neither to the button
    // beneath it nor to the lower canvas.
    EXPECT_EQ(Clicks(onHigh), 2);
    EXPECT_EQ(Clicks(onLow), 0);
    EXPECT_TRUE(UiEventSystem::Get()->IsPointerOverUi());
    // Everything built here lies between x 195 and 345, so this point is over no widget.
    Move({500, 50});
    EXPECT_FALSE(UiEventSystem::Get()->IsPointerOverUi());
}

TEST_F(PointerTest, InactiveCanvasReceivesAndDrawsNothing) {
    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("Play", canvas, {0, 0}, {300, 300});
    Count(button);
    // Looks the canvas up afresh on each call, because switching it on or off changes the list of
    // draw sources.
    auto registered = [&] {
        const auto& all = UiDrawSource::All();
        return std::find(all.begin(), all.end(), canvas->GetComponent<Canvas>()) != all.end();
    };
    canvas->SetActive(false);
    RunFrames(1);
    Tap({270, 585});
    EXPECT_EQ(Clicks(button), 0);
    EXPECT_FALSE(registered());

    canvas->SetActive(true);
    canvas->GetComponent<Canvas>()->SetEnabled(false);  // the component off is the same
    Tap({270, 585});
    EXPECT_EQ(Clicks(button), 0);
    EXPECT_FALSE(registered());

    canvas->GetComponent<Canvas>()->SetEnabled(true);
    Tap({270, 585});
    EXPECT_EQ(Clicks(button), 1);
    EXPECT_TRUE(registered());

    // Inactive objects and disabled graphics inside a live canvas draw nothing either.
    std::vector<const UiDrawList*> lists;
    canvas->GetComponent<Canvas>()->CollectUi(lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0]->indices.empty());
    button->GetComponent<Image>()->SetEnabled(false);
    // The button's image is the only graphic on this canvas, so with it off, or its object
    // inactive, no index may remain.
    EXPECT_TRUE(canvas->GetComponent<Canvas>()->BuildDrawList().indices.empty());
    button->GetComponent<Image>()->SetEnabled(true);
    button->gameObject()->SetActive(false);
    EXPECT_TRUE(canvas->GetComponent<Canvas>()->BuildDrawList().indices.empty());
}

// Stands in for an advert panel: draws nothing, stops presses anywhere while up.
class PanelStandIn : public UiDrawSource {
public:
    void CollectUi(std::vector<const UiDrawList*>&) override {}
    int uiSortingOrder() const override { return 30000; }
    bool BlocksPointer(const Vec2&) const override { return true; }
};

// One rule for drawing and hits: of canvases covering the same point, the one drawn last
// (UiDrawSource::InDrawOrder, the renderer's order) takes the tap.
TEST_F(PointerTest, TheCanvasDrawnOnTopTakesTheTap) {
    // Every button has the same size and sits at the centre, so one tap covers them all and only
    // the canvas order can decide. A parent is found by name, so it must be built earlier in the
    // same case.
    auto canvasWithButton = [&](const char* name, int order, const char* parent = nullptr,
                                bool ownOrder = false) {
        GameObject* c = MakeCanvas(name, order);
        c->GetComponent<Canvas>()->overrideSorting = ownOrder;
        if (parent) c->transform()->SetParent(GameObject::Find(parent)->transform(), false);
        MakeButton(std::string(name) + " Button", c, {0, 0}, {300, 300});
    };
    struct Case {
        const char* name;
        std::function<void()> build;
        const char* winner;  // the canvas whose button takes the tap
    };
    const Case cases[] = {
        {"equal orders: the canvas enabled later",
         [&] {
             canvasWithButton("First", 5);
             canvasWithButton("Later", 5);
         },
         "Later"},
        {"equal orders: the canvas enabled again goes on top",
         [&] {
             canvasWithButton("First", 5);
             canvasWithButton("Later", 5);
             GameObject* first = GameObject::Find("First");
             first->SetActive(false);
             first->SetActive(true);
         },
         "First"},
        {"a higher order over later creation",
         [&] {
             canvasWithButton("High", 6);
             canvasWithButton("Low", 5);
         },
         "High"},
        {"a nested canvas draws right after its parent",
         [&] {
             canvasWithButton("Parent", 0);
             canvasWithButton("Other", 0);
             // Draws as Parent, Nested, Other: without override the -7 does not count, and Nested
             // stays next to its parent.
             canvasWithButton("Nested", -7, "Parent");
         },
         "Other"},
        {"a nested canvas shares its parent's order",
         [&] {
             canvasWithButton("Parent", 5);
             canvasWithButton("Other", 3);
             // Nested goes by its parent's 5, which beats Other's 3; its own -7 would have lost.
             canvasWithButton("Nested", -7, "Parent");
         },
         "Nested"},
        {"override sorting gives a nested canvas its own order",
         [&] {
             canvasWithButton("Parent", 5);
             canvasWithButton("Other", 3);
             // Now the -7 counts, so the order is Nested at -7, Other at 3, Parent at 5.
             canvasWithButton("Nested", -7, "Parent", true);
         },
         "Parent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest calls these once per test, so each case runs them by hand to start from an empty
        // scene; canvases left over would lie under the same tap. The last case's scene stays up
        // for the panel check below.
        TearDown();
        SetUp();
        ResetClicks();
        c.build();
        std::vector<Button*> all = FindObjectsOfType<Button>();
        for (Button* b : all)
            Count(b);
        RunFrames(1);
        Tap({270, 585});
        Canvas* winner = GameObject::Find(c.winner)->GetComponent<Canvas>();
        for (Button* b : all) {
            // Each button is a direct child of its canvas, so its parent tells which canvas it
            // belongs to.
            bool wins = b->transform()->parent()->gameObject() == winner->gameObject();
            EXPECT_EQ(Clicks(b), wins ? 1 : 0) << b->gameObject()->name();
        }
        // ... and the renderer draws it last.
        auto order = UiDrawSource::InDrawOrder();
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.back(), winner);
    }

    // An advert panel over everything stops the press, and the game hears it is over UI.
    PanelStandIn panel;
    // The panel is a local registered by address, so it has to be unregistered before the test
    // returns.
    UiDrawSource::Register(&panel);
    Button* top = GameObject::Find("Parent Button")->GetComponent<Button>();
    Down({270, 585});
    EXPECT_TRUE(UiEventSystem::Get()->IsPointerOverUi());
    EXPECT_EQ(UiEventSystem::Get()->pressedObject(), nullptr);
    UiDrawSource::Unregister(&panel);
    // With the panel gone the release lands on the button itself. Its count of 1 is left from the
    // last case's tap, which Parent won.
    Up({270, 585});
    EXPECT_EQ(Clicks(top), 1) << "a press that began on the panel clicks nothing";
}

}  // namespace
}  // namespace pg::test
