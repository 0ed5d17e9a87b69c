#pragma once
#include <string>
#include <vector>

#include "platform/core/EventList.h"
#include "platform/ui/Selectable.h"

namespace pg {

class Text;
class Image;

// A button that shows the chosen option in its caption and, on click, opens a list of the
// options over the rest of its canvas. Picking one sets value and tells onValueChanged (only
// on a change); a press outside the list closes it. A list longer than the room on screen
// shows what fits and scrolls by dragging.
class Dropdown : public Selectable {
    PG_COMPONENT(Dropdown)
public:
    static void Reflect(Reflector<Dropdown>& r);

    struct OptionData {
        static constexpr const char* kTypeName = "OptionData";
        static void Reflect(Reflector<OptionData>& r);
        std::string text;
    };

    Ref<Text> captionText;
    std::vector<OptionData> options;
    BasicEventList<int> onValueChanged;
    // Look of the list; 0 sizes take the dropdown's height and the caption's font size.
    float itemHeight = 0.0f;
    int itemFontSize = 0;
    float listCornerRadius = 12.0f;
    Color listColor = Color::White();
    Color itemColor = Color::Clear();
    Color itemSelectedColor{0.82f, 0.88f, 1.0f, 1.0f};
    Color itemTextColor{0.2f, 0.2f, 0.2f, 1.0f};

    int value() const;
    // Clamped to the options; tells onValueChanged only on a change.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // Empties the list and puts the value back to 0 without telling anyone.
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(list_); }

    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

    // From the list's items: index -1 is the blocker behind the list.
    void OnItemPressed();
    void OnItemClicked(int index);
    void OnListDragged(float dy);

private:
    void FillItems();

    int value_ = 0;
    Ref<GameObject> blocker_;
    Ref<GameObject> list_;
    std::vector<Ref<GameObject>> items_;
    int firstVisible_ = 0;
    float scrollAccumulator_ = 0.0f;
    bool scrolledThisPress_ = false;
};

}  // namespace pg
