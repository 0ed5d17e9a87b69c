/*
 * Guards the canvas's cached draw list against going stale. The fixture builds a small menu and
 * runs frames through a renderer with a null backend; tests let it idle, change one thing, run a
 * frame and compare the cached list with one that FromScratch builds by walking the tree. Further
 * tests cover hover and presses when the UI moves under a still pointer, and the joining of draw
 * lists that such caching relies on.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflector.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Texture.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiFixture.h"

namespace pg::test {
namespace {

// What a canvas should draw, built from scratch: every graphic populated anew in tree order.
UiDrawList FromScratch(Canvas* canvas) {
    // Uses the canvas scale and rectangles as they stand and runs no layout itself, so call it
    // after a frame has settled them.
    UiDrawList list;
    UiBuildContext ctx;
    ctx.scaleFactor = canvas->scaleFactor();
    std::function<void(Transform*)> visit = [&](Transform* t) {
        // Returning here drops the whole subtree, as children of an inactive object are inactive
        // in the hierarchy too.
        if (!t->gameObject()->activeInHierarchy()) return;
        for (Graphic* g : t->gameObject()->GetComponents<Graphic>())
            if (g->enabled()) g->Populate(list, ctx);
        // Children come after their parent's own graphics and so draw over them. A child with its
        // own Canvas is left out with all below it, since it has a list of its own.
        for (Transform* child : t->children())
            if (!child->gameObject()->GetComponent<Canvas>()) visit(child);
    };
    visit(canvas->transform());
    return list;
}

bool Same(const UiDrawList& a, const UiDrawList& b) {
    // Sizes are compared first, so the loops below can index both lists by the length of one.
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices ||
        a.commands.size() != b.commands.size())
        return false;
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const UiVertex &x = a.vertices[i], &y = b.vertices[i];
        // Exact comparison, with no tolerance: a cached vertex has to equal a freshly computed
        // one.
        if (x.position != y.position || x.uv != y.uv || x.color != y.color) return false;
    }
    for (size_t i = 0; i < a.commands.size(); ++i) {
        const UiDrawCommand &x = a.commands[i], &y = b.commands[i];
        if (x.texture != y.texture || x.alphaOnlyTexture != y.alphaOnlyTexture ||
            x.firstIndex != y.firstIndex || x.indexCount != y.indexCount)
            return false;
    }
    return true;
}

// A small menu drawn through the renderer each frame, as the game draws it.
class UiCacheTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Gives the frames a renderer to draw through without needing a window or GL.
        engine->AddService(std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
        canvasObject = MakeCanvas();
        canvas = canvasObject->GetComponent<Canvas>();
        panel = MakeRect("Panel", canvasObject, {0, 100}, {800, 900});
        panelImage = panel->gameObject()->AddComponent<Image>();
        panelImage->cornerRadius = 40;
        bar = MakeRect("Bar", panel->gameObject(), {0, 300}, {600, 60})
                  ->gameObject()
                  ->AddComponent<Image>();
        bar->type = Image::Type::Filled;
        bar->SetFillAmount(0.3f);
        button = MakeButton("Button", panel->gameObject(), {0, -200}, {400, 120});
        // Anchors from 0 to 1 with no extra size stretch the label over the button, so resizing
        // the button must also lay out the text again.
        RectTransform* labelRect =
            MakeRect("Label", button->gameObject(), {0, 0}, {0, 0}, Vec2(0.0f), Vec2(1.0f));
        label = labelRect->gameObject()->AddComponent<Text>();
        label->text = "Play";
        label->alignment = TextAnchor::MiddleCenter;
        // Lets the menu settle, so that tests start from a list that has already been drawn.
        RunFrames(5);
    }

public:
    // Public because the change functions below reach these through a UiCacheTest reference from
    // inside a derived test class, where protected access would not compile.
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    Image* panelImage = nullptr;
    Image* bar = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
};

TEST_F(UiCacheTest, AChangeAfterIdleFramesShowsInTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(UiCacheTest&)> change;
    };
    // Shows the left half of an 8 by 8 texture. A later case moves the rect to the right half on
    // the sprite itself, without touching the image that uses it, so that case must stay after the
    // one assigning the sprite.
    auto sprite = Sprite::Create(std::make_shared<Texture>(8, 8), Vec4(0, 0, 4, 8));
    const std::vector<Case> cases = {
        {"colour", [](UiCacheTest& t) { t.bar->color = Color::Red(); }},
        {"tint",
         [](UiCacheTest& t) {
             t.panelImage->SetTint({0.5f, 0.5f, 0.5f, 1});
         }},
        {"fill", [](UiCacheTest& t) { t.bar->SetFillAmount(0.8f); }},
        {"fill method", [](UiCacheTest& t) { t.bar->fillMethod = Image::FillMethod::Radial360; }},
        {"corner", [](UiCacheTest& t) { t.panelImage->cornerRadius = 10; }},
        {"sprite", [&](UiCacheTest& t) { t.panelImage->sprite = sprite; }},
        {"sprite rect", [&](UiCacheTest&) { sprite->rect = Vec4(4, 0, 4, 8); }},
        {"text", [](UiCacheTest& t) { t.label->text = "Again"; }},
        {"font size", [](UiCacheTest& t) { t.label->fontSize = 60; }},
        {"move",
         [](UiCacheTest& t) {
             t.panel->anchoredPosition = {30, -50};
         }},
        {"parent size",
         [](UiCacheTest& t) {
             // The label's own fields stay the same here; only its parent's size changes.
             t.button->GetComponent<RectTransform>()->sizeDelta = {500, 200};
         }},
        {"pivot",
         [](UiCacheTest& t) {
             t.panel->pivot = {0, 0};
         }},
        {"anchors",
         [](UiCacheTest& t) {
             // The horizontal anchors now stand apart, at 0.5 and 0.8, so the panel's width
             // depends on its parent's as well.
             t.panel->anchorMax = {0.8f, 0.5f};
         }},
        {"scale",
         [](UiCacheTest& t) {
             t.panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
         }},
        {"sibling order", [](UiCacheTest& t) { t.bar->transform()->SetAsLastSibling(); }},
        {"reparent",
         [](UiCacheTest& t) {
             // Passing false keeps the local values, so the button moves and grows on screen as it
             // leaves a panel that earlier cases shifted and scaled to half.
             t.button->transform()->SetParent(t.canvasObject->transform(), false);
         }},
        {"inactive", [](UiCacheTest& t) { t.button->gameObject()->SetActive(false); }},
        {"disabled", [](UiCacheTest& t) { t.bar->SetEnabled(false); }},
        {"screen size", [](UiCacheTest&) { Screen::SetSize(600, 1170); }},
    };
    // Each case is checked on a state reached through the earlier ones, after idle frames.
    for (const Case& c : cases) {
        RunFrames(4);
        // A copy, because the canvas's own list is what the next frame may change.
        UiDrawList before = canvas->drawList();
        // Proves the starting point is right, so a failure after the change belongs to this case
        // and not to an earlier one.
        ASSERT_TRUE(Same(before, FromScratch(canvas))) << "before " << c.what;
        c.change(*this);
        RunFrames(1);
        // Both checks are needed: this one fails if the change was missed or had no visible
        // effect, the next if only part of it was picked up.
        EXPECT_FALSE(Same(before, canvas->drawList())) << c.what << " did not show";
        EXPECT_TRUE(Same(canvas->drawList(), FromScratch(canvas))) << c.what;
    }
}

TEST_F(UiCacheTest, AnActiveToggleShowsAgainAfterIdleFrames) {
    // A copy of the first picture; hiding the button for three frames and showing it again must
    // give back exactly this list.
    UiDrawList shown = canvas->drawList();
    button->gameObject()->SetActive(false);
    RunFrames(3);
    button->gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(Same(shown, canvas->drawList()));
}

TEST_F(UiCacheTest, ColorPickerRedrawsWhenItsColourIsSet) {
    auto* picker = MakeRect("Picker", canvasObject, {0, 0}, {400, 400})
                       ->gameObject()
                       ->AddComponent<ColorPicker>();
    RunFrames(3);
    UiDrawList before = canvas->drawList();
    picker->SetColor(Color::Blue());
    RunFrames(1);
    EXPECT_FALSE(Same(before, canvas->drawList()));
    EXPECT_TRUE(Same(canvas->drawList(), FromScratch(canvas)));
}

// Sits beside the Button on the same object and counts the pointer events that object receives.
class HoverProbe : public Component, public PointerHandler {
    PG_COMPONENT(HoverProbe)
public:
    int enters = 0, exits = 0, downs = 0;
    void OnPointerEnter(const PointerEventData&) override { ++enters; }
    void OnPointerExit(const PointerEventData&) override { ++exits; }
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};

TEST_F(UiCacheTest, AStillPointerFollowsTheUiMovingUnderIt) {
    auto* probe = button->gameObject()->AddComponent<HoverProbe>();
    Vec2 centre = CentreOf(button);
    Down(centre);
    RunFrames(3);
    ASSERT_EQ(UiEventSystem::Get()->hoveredObject(), button->gameObject());
    EXPECT_EQ(probe->enters, 1);

    // The finger stays put while the button slides away and comes back.
    button->GetComponent<RectTransform>()->anchoredPosition.x += 600;
    RunFrames(2);
    EXPECT_EQ(UiEventSystem::Get()->hoveredObject(), nullptr);
    EXPECT_EQ(probe->exits, 1);
    button->GetComponent<RectTransform>()->anchoredPosition.x -= 600;
    RunFrames(2);
    EXPECT_EQ(UiEventSystem::Get()->hoveredObject(), button->gameObject());
    EXPECT_EQ(probe->enters, 2);
    Up(centre);

    // A sheet switched on under a still pointer takes the next press at once.
    GameObject* sheet = MakeRect("Sheet", canvasObject, {0, 0}, {1080, 2340})->gameObject();
    sheet->AddComponent<Image>();
    sheet->SetActive(false);
    RunFrames(3);
    // No frame runs between this and the press, so the hit test cannot rely on what was under the
    // pointer last frame. The probe's count stays at 1, from the first press.
    sheet->SetActive(true);
    Down(centre);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_TRUE(UiEventSystem::Get()->IsPointerOverUi());
}

// Joining a ready-made list must give the same result as adding its quads one by one. The part's
// indices move up by the 4 vertices already present and its command starts at index 6; its two
// quads share a texture and stay one command, which makes 2 in all.
TEST(UiDrawListAppend, BatchesAsIfAddedInPlace) {
    Texture tex(2, 2);
    const std::vector<UiVertex> quad(4);
    const std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
    UiDrawList direct, part, joined;
    const Texture* textures[] = {nullptr, &tex, &tex};
    for (const Texture* t : textures)
        direct.AddTriangles(quad, idx, t);
    part.AddTriangles(quad, idx, &tex);
    part.AddTriangles(quad, idx, &tex);
    joined.AddTriangles(quad, idx, nullptr);
    joined.Append(part);
    EXPECT_TRUE(Same(direct, joined));
    ASSERT_EQ(joined.commands.size(), 2u);
}

}  // namespace
}  // namespace pg::test
