/*
 * Exercises the UI widgets by building them in code or from scene JSON, then feeding pointer
 * events through the fixture, which runs one frame per event. Results are read from the widget's
 * state, from callbacks that append to a local list or count, and from the vertices of the canvas
 * draw list. Expected pixel positions rest on the 540 x 1170 screen, where a canvas unit is half a
 * pixel and the canvas centre is (270, 585).
 */
#include <vector>

#include "platform/core/Reflector.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiFixture.h"

namespace pg::test {
namespace {

// Counts what scene-data event entries call.
class Counter : public Component {
    PG_COMPONENT(Counter)
public:
    // The strings are the names that scene data uses under "method", so "Down" in JSON reaches
    // OnDown. Renaming one here breaks the scenes below that refer to it.
    static void Reflect(Reflector<Counter>& r) {
        r.Method("Hit", &Counter::Hit);
        r.Method("Down", &Counter::OnDown);
        r.Method("Up", &Counter::OnUp);
    }
    int hits = 0, downs = 0, ups = 0;
    void Hit() { ++hits; }
    void OnDown() { ++downs; }
    void OnUp() { ++ups; }
};

class WidgetTest : public UiTest {
protected:
    // The type is registered after the engine is set up and before a test loads a scene that names
    // Counter.
    void SetUp() override {
        UiTest::SetUp();
        RegisterType<Counter>();
    }
};

using State = Selectable::SelectionState;

// Walks one button through hover, press, release, cancelled clicks and disabling, checking state,
// tint and click count at each stage. A fade duration of 0 lets a tint be complete after a single
// update, and a different grey per state shows which colour was applied.
TEST_F(WidgetTest, ButtonTintsByStateAndClicksOnlyOnReleaseOverItself) {
    Scene* scene = LoadScene(R"({"objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]},
      {"id": 2, "name": "Play", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 200]}},
        {"type": "Image", "fields": {"cornerRadius": 24, "color": "#3080ff"}},
        {"id": 20, "type": "Button", "fields": {
          "colors": {"highlightedColor": [0.9, 0.9, 0.9, 1], "pressedColor": [0.5, 0.5, 0.5, 1],
                     "selectedColor": [0.8, 0.8, 0.8, 1], "disabledColor": [0.3, 0.3, 0.3, 0.5],
                     "fadeDuration": 0},
          "onClick": [{"target": 3, "method": "Hit"}]}}]},
      {"id": 3, "name": "Counter", "components": [{"type": "Counter"}]}
    ]})");
    ASSERT_TRUE(scene);
    auto* button = GameObject::Find("Play")->GetComponent<Button>();
    auto* image = button->GetComponent<Image>();
    auto* counter = GameObject::Find("Counter")->GetComponent<Counter>();
    // The scene names no target graphic, so the button must have picked the Image on its own
    // object.
    ASSERT_EQ(button->targetGraphic.get(), image);
    RunFrames(1);
    const Vec2 on = CentreOf(button), off{20, 20};
    // Each call runs a frame, so it also advances the test; the state itself is checked before the
    // call, without that extra frame.
    auto tintIs = [&](float grey) {
        RunFrames(1);  // the transition follows in the button's next update
        return std::abs(image->tint().r - grey) < 1e-4f;
    };

    Move(on);  // a mouse hovering
    EXPECT_EQ(button->currentState(), State::Highlighted);
    EXPECT_TRUE(tintIs(0.9f));
    Down(on);
    EXPECT_EQ(button->currentState(), State::Pressed);
    EXPECT_TRUE(tintIs(0.5f));
    EXPECT_EQ(counter->hits, 0) << "a press alone is no click";
    Up(on);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(button->currentState(), State::Selected);
    EXPECT_TRUE(tintIs(0.8f));

    // Pressed here, released elsewhere: no click; pressed elsewhere, released here: none.
    Down(on);
    // The button covers 200 x 100 pixels around the centre, so (20, 20) is well outside it.
    Move(off);
    EXPECT_NE(button->currentState(), State::Pressed);
    Up(off);
    Down(off);
    Move(on);
    Up(on);
    EXPECT_EQ(counter->hits, 1);

    button->interactable = false;
    // The state changes as soon as the flag does; only the tint needs another frame.
    EXPECT_EQ(button->currentState(), State::Disabled);
    EXPECT_TRUE(tintIs(0.3f));
    Tap(on);
    EXPECT_EQ(counter->hits, 1);
    // The image's own alpha is 1 and the disabled tint's is 0.5, so the drawn alpha is 1 x 0.5.
    EXPECT_FLOAT_EQ(image->drawColor().a, 0.5f) << "disabled tint multiplies the colour";
}

TEST_F(WidgetTest, ImageFillAmountIsClampedAndShapesTheFill) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Bar", canvas, {0, 0}, {400, 100});
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->type = Image::Type::Filled;
    // The order matters: the last pair leaves the fill at 0.25, which the geometry checks below
    // depend on.
    for (auto [set, expect] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}}) {
        image->SetFillAmount(set);
        EXPECT_FLOAT_EQ(image->fillAmount(), expect);
    }
    // Bounding box of the canvas's vertices, rebuilt on each call so that it reflects the latest
    // field changes. With no vertices the huge starting values remain and the position checks
    // fail.
    auto extent = [&] {
        const UiDrawList& list = canvas->GetComponent<Canvas>()->BuildDrawList();
        Vec2 lo(1e9f), hi(-1e9f);
        for (const UiVertex& v : list.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return std::pair{lo, hi};
    };
    // The whole bar spans x 170 to 370; a quarter of its 200 pixels is 50, so the fill ends at
    // 220.
    auto [lo, hi] = extent();  // 200 x 50 pixels centred on (270, 585), a quarter filled
    EXPECT_NEAR(lo.x, 170, 1e-3f);
    EXPECT_NEAR(hi.x, 220, 1e-3f);
    // Origin 1 fills from the right edge, so the same 50 pixels now run from 320 to 370.
    image->fillOrigin = 1;
    std::tie(lo, hi) = extent();
    EXPECT_NEAR(lo.x, 320, 1e-3f);
    EXPECT_NEAR(hi.x, 370, 1e-3f);
    // The radial wedge has its point at the rectangle's centre, so its box runs from (270, 585) to
    // the top right corner at (370, 610).
    image->fillMethod = Image::FillMethod::Radial360;
    image->fillOrigin = 2;  // from the top, clockwise: a quarter is the top-right wedge
    std::tie(lo, hi) = extent();
    EXPECT_NEAR(lo.x, 270, 1e-3f);
    EXPECT_NEAR(lo.y, 585, 1e-3f);
    EXPECT_NEAR(hi.x, 370, 1e-3f);
    EXPECT_NEAR(hi.y, 610, 1e-3f);

    // A round image (corner radius at half its size) fills as a pie, not as a square.
    rt->sizeDelta = Vec2(100, 100);
    image->cornerRadius = 50;
    image->SetFillAmount(0.25f);
    const UiDrawList& pie = canvas->GetComponent<Canvas>()->BuildDrawList();
    Vec2 centre = (pie.vertices.front().position);  // the wedge starts at the centre
    // The farthest vertex tells a pie from a square: a square quarter would have the same 25 x 25
    // box, but its corner would lie about 35.4 pixels from the centre.
    float farthest = 0.0f;
    for (const UiVertex& v : pie.vertices)
        farthest = std::max(farthest, glm::distance(v.position, centre));
    EXPECT_NEAR(farthest, 25.0f, 0.01f);  // 100 units on a canvas drawn at half scale
    std::tie(lo, hi) = extent();
    EXPECT_NEAR(hi.x - lo.x, 25.0f, 0.01f);
    EXPECT_NEAR(hi.y - lo.y, 25.0f, 0.01f);

    // Scene data and animations write the field directly; reads still clamp.
    Scene* scene = LoadScene(R"({"objects": [{"id": 1, "name": "Over", "components": [
        {"type": "RectTransform"}, {"type": "Image", "fields": {"fillAmount": 3}}]}]})",
                             "fill.json");
    ASSERT_TRUE(scene);
    EXPECT_FLOAT_EQ(GameObject::Find("Over")->GetComponent<Image>()->fillAmount(), 1.0f);
}

// Checks values set from code first, then the same clamping and rounding through a pointer drag.
// The fill area is stretched over the slider, so the fill's right anchor directly shows the value
// as a fraction of the range.
TEST_F(WidgetTest, SliderClampsRoundsAndDrags) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Slider", canvas, {0, 0}, {800, 60});
    RectTransform* fillArea =
        MakeRect("Fill Area", rt->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    RectTransform* fill = MakeRect("Fill", fillArea->gameObject(), {0, 0}, {0, 0});
    fill->gameObject()->AddComponent<Image>();
    rt->gameObject()->AddComponent<Image>();
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> heard;
    slider->onValueChanged.AddCallback([&](float v) { heard.push_back(v); });

    // Setting -3 gives 0, and 0.4 then rounds to 0 again, so five calls produce four
    // notifications. Halves go up: 7.5 becomes 8.
    const std::pair<float, float> cases[] = {{3.6f, 4}, {12, 10}, {-3, 0}, {0.4f, 0}, {7.5f, 8}};
    for (auto [set, expect] : cases) {
        slider->SetValue(set);
        EXPECT_FLOAT_EQ(slider->value(), expect) << set;
    }
    EXPECT_EQ(heard, (std::vector<float>{4, 10, 0, 8})) << "unchanged values stay quiet";
    // The value is 8 in a range of 0 to 10, hence 0.8.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.8f);

    // The slider spans x 70..470 on screen; pressing at a quarter and dragging to the end.
    RunFrames(1);
    // (170 - 70) / 400 is a quarter of the track, or 2.5 in a range of 10.
    Down({170, 585});
    EXPECT_FLOAT_EQ(slider->value(), 3);  // 2.5 rounds to whole
    EXPECT_TRUE(slider->dragging());
    // This lies beyond the track's right end at 470: the drag carries on outside the slider and
    // stops at the maximum.
    Move({600, 585});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    Up({600, 585});
    EXPECT_FALSE(slider->dragging());
    slider->wholeNumbers = false;
    slider->SetValue(2.25f);
    EXPECT_FLOAT_EQ(slider->value(), 2.25f);
}

// The toggle starts on, so the first tap turns it off. That tap lands where the mark covers the
// box and the second comes while the mark is disabled; both must flip the toggle.
TEST_F(WidgetTest, ToggleFlipsOnClickAndShowsItsGraphicWhileOn) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Sound", canvas, {0, 0}, {120, 120});
    rt->gameObject()->AddComponent<Image>();
    RectTransform* check = MakeRect("Check", rt->gameObject(), {0, 0}, {80, 80});
    auto* mark = check->gameObject()->AddComponent<Image>();
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    toggle->graphic = mark;
    std::vector<bool> heard;
    toggle->onValueChanged.AddCallback([&](bool on) { heard.push_back(on); });
    RunFrames(1);
    Tap(CentreOf(toggle));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(mark->enabled());
    Tap(CentreOf(toggle));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->enabled());
    // The silent setter must add nothing to the list, which keeps just the two taps.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(WidgetTest, DropdownOpensOnClickAndReportsThePickedOption) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Levels", canvas, {0, 400}, {500, 100});
    rt->gameObject()->AddComponent<Image>();
    RectTransform* label = MakeRect("Label", rt->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* caption = label->gameObject()->AddComponent<Text>();
    auto* dropdown = rt->gameObject()->AddComponent<Dropdown>();
    // The caption is assigned before the options are added, because adding them writes the first
    // option's text into it at once.
    dropdown->captionText = caption;
    dropdown->AddOptions(std::vector<std::string>{"关卡 1", "关卡 2", "关卡 3"});
    EXPECT_EQ(caption->text, "关卡 1");
    std::vector<int> heard;
    dropdown->onValueChanged.AddCallback([&](int v) { heard.push_back(v); });
    RunFrames(1);

    // Looks an item up by its index, so the list must be open when this is called. If none
    // matches, the failure is recorded and the origin returned, and the test carries on from
    // there.
    auto itemCentre = [&](int index) -> Vec2 {
        for (DropdownItem* item : engine->FindObjectsOfType<DropdownItem>()) {
            if (item->index == index) return CentreOf(item);
        }
        ADD_FAILURE() << "no item " << index;
        return {};
    };
    Tap(CentreOf(dropdown));
    // A fatal check, since the item lookups below make no sense with a closed list.
    ASSERT_TRUE(dropdown->isExpanded());
    Tap(itemCentre(2));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text, "关卡 3");
    EXPECT_EQ(heard, std::vector<int>{2});

    // Picking the shown option again, or pressing beside the list, changes nothing.
    Tap(CentreOf(dropdown));
    Tap(itemCentre(2));
    Tap(CentreOf(dropdown));
    // The dropdown covers x 145 to 395 and y 760 to 810, so this press is far away from it and
    // closes the list.
    Tap({10, 10});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(heard, std::vector<int>{2});

    dropdown->ClearOptions();
    dropdown->AddOptions(std::vector<std::string>{"a", "b"});
    // With two options the last index is 1, so 7 is clamped to it. The list then holds just 2 and
    // 1: clearing and refilling the options notified nobody.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(heard, (std::vector<int>{2, 1}));
}

// The image is fully transparent yet must still receive the pointer, so an invisible area can act
// as a touch zone.
TEST_F(WidgetTest, EventTriggerCallsItsDownAndUpLists) {
    Scene* scene = LoadScene(R"({"objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]},
      {"id": 2, "name": "Hidden", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
        {"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
        {"type": "EventTrigger", "fields": {
          "onPointerDown": [{"target": 3, "method": "Down"}],
          "onPointerUp": [{"target": 3, "method": "Up"}]}}]},
      {"id": 3, "name": "Counter", "components": [{"type": "Counter"}]}
    ]})");
    ASSERT_TRUE(scene);
    auto* counter = GameObject::Find("Counter")->GetComponent<Counter>();
    RunFrames(1);
    // The object covers 100 x 100 pixels around this point, which leaves the release at (20, 20)
    // outside.
    Down({270, 585});
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->ups, 0);
    Move({20, 20});
    Up({20, 20});  // the release reaches the pressed object wherever it lands
    EXPECT_EQ(counter->ups, 1);
}

TEST_F(WidgetTest, ColorPickerRoundTripsAndFollowsDrags) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Picker", canvas, {0, 0}, {600, 600});
    auto* picker = rt->gameObject()->AddComponent<ColorPicker>();
    int changes = 0;
    picker->onColorChanged.AddCallback([&] { ++changes; });
    // Black is the awkward case, as it has no hue or saturation of its own, yet must come back as
    // black; the first colour checks that alpha survives too.
    for (Color c : {Color(1, 0.5f, 0, 0.25f), Color(0.2f, 0.4f, 0.6f, 1), Color(0, 0, 0, 1)}) {
        picker->SetColor(c);
        Color back = picker->GetColor();
        EXPECT_NEAR(back.r, c.r, 1e-4f);
        EXPECT_NEAR(back.g, c.g, 1e-4f);
        EXPECT_NEAR(back.b, c.b, 1e-4f);
        EXPECT_NEAR(back.a, c.a, 1e-4f);
    }
    // Red has hue 0, so the quarter turn measured next has to come from the drag.
    picker->SetColor(Color::Red());
    RunFrames(1);
    // Radius 150 px around (270, 585); the ring is its outer sixth. Straight up is hue 1/4.
    Down({270, 585 + 138});
    EXPECT_NEAR(picker->hue(), 0.25f, 1e-3f);
    Move({270 - 138, 585});  // still dragging the hue, now at 1/2
    EXPECT_NEAR(picker->hue(), 0.5f, 1e-3f);
    Up({270 - 138, 585});
    // The triangle's centre is a third each of hue, white and black.
    Tap({270, 585});
    // An equal mix has a largest channel of 2/3 and a smallest of 1/3, so brightness is 2/3 and
    // saturation (2/3 - 1/3) / (2/3) = 0.5.
    EXPECT_NEAR(picker->brightness(), 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(picker->saturation(), 0.5f, 1e-3f);
    // A drag far outside the triangle clamps onto it rather than leaving the range.
    Down({270, 585});
    Move({0, 0});
    Up({0, 0});
    EXPECT_GE(picker->saturation(), 0.0f);
    EXPECT_LE(picker->brightness(), 1.0f);
    // A lower bound, so the test doesn't depend on how many notifications a drag sends.
    EXPECT_GE(changes, 3);
    // The picker is the sole widget on this canvas, so any indices show that it yields geometry.
    EXPECT_FALSE(canvas->GetComponent<Canvas>()->BuildDrawList().indices.empty());
}

}  // namespace
}  // namespace pg::test
