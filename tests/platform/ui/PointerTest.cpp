#include <algorithm>

#include "platform/render/UiDrawSource.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiFixture.h"

namespace pg::test {
namespace {

class PointerTest : public UiTest {
protected:
    int Clicks(Button* b) {
        auto it = clicks_.find(b);
        return it == clicks_.end() ? 0 : it->second;
    }
    void Count(Button* b) {
        b->onClick.AddCallback([this, b] { ++clicks_[b]; });
    }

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

    Tap({270, 585});
    EXPECT_EQ(Clicks(onHigh), 1);
    EXPECT_EQ(Clicks(onLow), 0);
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
    EXPECT_EQ(Clicks(onHigh), 2);
    EXPECT_EQ(Clicks(onLow), 0);
    EXPECT_TRUE(UiEventSystem::IsPointerOverUi());
    Move({500, 50});
    EXPECT_FALSE(UiEventSystem::IsPointerOverUi());
}

TEST_F(PointerTest, InactiveCanvasReceivesAndDrawsNothing) {
    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("Play", canvas, {0, 0}, {300, 300});
    Count(button);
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
    EXPECT_TRUE(canvas->GetComponent<Canvas>()->BuildDrawList().indices.empty());
    button->GetComponent<Image>()->SetEnabled(true);
    button->gameObject()->SetActive(false);
    EXPECT_TRUE(canvas->GetComponent<Canvas>()->BuildDrawList().indices.empty());
}

}  // namespace
}  // namespace pg::test
