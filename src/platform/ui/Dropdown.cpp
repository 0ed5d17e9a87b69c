/*
 * Builds a dropdown's list from ordinary game objects when it opens and destroys them when it
 * closes. Show measures the room above and below the button, then makes a blocker, a panel and
 * only as many rows as fit. FillItems maps those rows onto a window of the options that starts at
 * firstVisible_. The rows report back through OnItemPressed, OnListDragged and OnItemClicked,
 * which decide between scrolling and picking. list_ doubles as the open flag, so Hide has to clear
 * it.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pg {

void Dropdown::OptionData::Reflect(Reflector<OptionData>& r) {
    r.Field("text", &OptionData::text);
}

void Dropdown::Reflect(Reflector<Dropdown>& r) {
    r.Base<Selectable>();
    r.Field("captionText", &Dropdown::captionText);
    r.Field("options", &Dropdown::options);
    r.Field("value", &Dropdown::value_);
    r.Field("onValueChanged", &Dropdown::onValueChanged);
    r.Field("itemHeight", &Dropdown::itemHeight);
    r.Field("itemFontSize", &Dropdown::itemFontSize);
    r.Field("listCornerRadius", &Dropdown::listCornerRadius);
    r.Field("listColor", &Dropdown::listColor);
    r.Field("itemColor", &Dropdown::itemColor);
    r.Field("itemSelectedColor", &Dropdown::itemSelectedColor);
    r.Field("itemTextColor", &Dropdown::itemTextColor);
    r.Method("SetValue", &Dropdown::SetValue);
    r.Method("Show", &Dropdown::Show);
    r.Method("Hide", &Dropdown::Hide);
}

// options is public and can change without value_, so the range is enforced on reading: a value_
// of 5 with three options reads as 2.
int Dropdown::value() const {
    if (options.empty()) return 0;
    return std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
}

// Compares the clamped values before and after: with three options and value 2, SetValue(9) stays
// at 2 and sends no event. The caption is already refreshed when listeners run.
void Dropdown::SetValue(int v) {
    int before = value();
    SetValueWithoutNotify(v);
    if (value() != before) onValueChanged.Invoke(value());
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        options.push_back({t});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

// Needs calling after options is edited directly, since nothing here watches the vector. Open rows
// are refilled too, but their number stays as Show made it.
void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.get()) {
        caption->text =
            options.empty() ? std::string() : options[static_cast<size_t>(value())].text;
    }
    if (isExpanded()) FillItems();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (IsInteractable() && !isExpanded()) Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

namespace {
RectTransform* MakeRect(const std::string& name, Transform* parent, Scene* scene) {
    GameObject* go = GameObject::Create(name, scene);
    go->SetLayer(parent->gameObject()->layer());
    go->transform()->SetParent(parent, false);
    return go->AddComponent<RectTransform>();
}
}  // namespace

void Dropdown::Show() {
    if (isExpanded() || options.empty()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    RectTransform* self = rectTransform();
    if (!canvas || !self) return;
    canvas = canvas->rootCanvas();
    // Brings the layout up to date before the corners and rects are measured below.
    canvas->RebuildLayout();
    auto* canvasRect = canvas->GetComponent<RectTransform>();
    Scene* scene = gameObject()->scene();

    // A clear sheet over the whole canvas takes presses outside the list.
    RectTransform* blocker = MakeRect("Dropdown Blocker", canvas->transform(), scene);
    blocker->anchorMin = Vec2(0.0f);
    blocker->anchorMax = Vec2(1.0f);
    blocker->sizeDelta = Vec2(0.0f);
    blocker->gameObject()->AddComponent<Image>()->color = Color::Clear();
    auto* blockItem = blocker->gameObject()->AddComponent<DropdownItem>();
    blockItem->dropdown = this;
    blockItem->index = -1;
    blocker_ = blocker->gameObject();

    Vec2 corners[4];
    self->GetWorldCorners(corners);
    Vec2 bottomLeft = canvasRect->ScreenToLocal(corners[0]);
    Vec2 bottomRight = canvasRect->ScreenToLocal(corners[1]);
    Vec2 topLeft = canvasRect->ScreenToLocal(corners[3]);
    Rect area = canvasRect->rect();
    // Rows take itemHeight, else the button's own height, else 60, so the division in fit has a
    // positive divisor.
    float rowHeight = itemHeight > 0 ? itemHeight : self->rect().height;
    if (rowHeight <= 0) rowHeight = 60.0f;
    int n = static_cast<int>(options.size());
    auto fit = [&](float room) { return std::clamp(static_cast<int>(room / rowHeight), 0, n); };
    int below = fit(bottomLeft.y - area.y), above = fit(area.y + area.height - topLeft.y);
    // Opens downwards when three rows (or all, if fewer) fit below, else on the roomier side, with
    // ties going down. With 10 options, 60-unit rows and 150 units below against 320 above, below
    // is 2 and above is 5, so the list opens upwards with 5 rows. One row is made even if none
    // fits.
    bool down = below >= std::min(n, 3) || below >= above;
    int rows = std::max(1, down ? below : above);

    RectTransform* list = MakeRect("Dropdown List", canvas->transform(), scene);
    list->anchorMin = list->anchorMax = Vec2(0.5f);
    // The pivot is the corner that touches the button, so the list grows away from it.
    list->pivot = down ? Vec2(0.0f, 1.0f) : Vec2(0.0f, 0.0f);
    list->anchoredPosition = down ? bottomLeft : topLeft;
    list->sizeDelta = {glm::length(bottomRight - bottomLeft), rowHeight * static_cast<float>(rows)};
    auto* panel = list->gameObject()->AddComponent<Image>();
    panel->color = listColor;
    panel->cornerRadius = listCornerRadius;
    list_ = list->gameObject();

    int fontSize = itemFontSize;
    if (fontSize <= 0) fontSize = captionText ? captionText->fontSize : 40;
    items_.clear();
    for (int row = 0; row < rows; ++row) {
        RectTransform* item = MakeRect("Item", list->transform(), scene);
        item->anchorMin = {0.0f, 1.0f};
        item->anchorMax = {1.0f, 1.0f};
        item->pivot = {0.5f, 1.0f};
        item->sizeDelta = {0.0f, rowHeight};
        item->anchoredPosition = {0.0f, -rowHeight * static_cast<float>(row)};
        auto* bg = item->gameObject()->AddComponent<Image>();
        bg->cornerRadius = listCornerRadius * 0.5f;
        item->gameObject()->AddComponent<DropdownItem>()->dropdown = this;
        RectTransform* label = MakeRect("Item Label", item->transform(), scene);
        label->anchorMin = Vec2(0.0f);
        label->anchorMax = Vec2(1.0f);
        // Narrower than the row by twice the smaller of 24 and 0.4 of its height: 48 for a 60-unit
        // row, 32 for a 40-unit one.
        label->sizeDelta = {-2.0f * std::min(24.0f, rowHeight * 0.4f), 0.0f};
        auto* text = label->gameObject()->AddComponent<Text>();
        text->fontSize = fontSize;
        text->alignment = TextAnchor::MiddleLeft;
        text->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
        text->raycastTarget = false;
        if (captionText) text->font = captionText->font;
        items_.emplace_back(item->gameObject());
    }
    // Puts the chosen option near the middle, held to the ends: value 7 of 10 options with 4 rows
    // starts at 5 and shows 5 to 8.
    firstVisible_ = std::clamp(value() - rows / 2, 0, n - rows);
    scrollAccumulator_ = 0.0f;
    FillItems();
    canvas->RebuildLayout();
}

// Scrolling reuses the rows from Show, and the clamp here is what stops a drag at either end. If
// the options have shrunk below the row count, the surplus rows are switched off and max keeps the
// upper bound at 0.
void Dropdown::FillItems() {
    int n = static_cast<int>(options.size());
    firstVisible_ = std::clamp(firstVisible_, 0, std::max(0, n - static_cast<int>(items_.size())));
    for (size_t row = 0; row < items_.size(); ++row) {
        GameObject* item = items_[row].get();
        if (!item) continue;
        int index = firstVisible_ + static_cast<int>(row);
        item->SetActive(index < n);
        if (index >= n) continue;
        item->GetComponent<DropdownItem>()->index = index;
        item->GetComponent<Image>()->color = index == value() ? itemSelectedColor : itemColor;
        if (auto* text = item->GetComponentInChildren<Text>()) {
            text->text = options[static_cast<size_t>(index)].text;
            text->color = itemTextColor;
        }
    }
}

// May run repeatedly, as OnDisable and OnDestroy both call it; empty references are skipped. The
// rows are children of the list and go with it, so items_ is merely emptied.
void Dropdown::Hide() {
    for (Ref<GameObject>* r : {&list_, &blocker_}) {
        if (GameObject* go = r->get()) {
            go->SetActive(false);  // gone from this frame's drawing, removed at its end
            Object::Destroy(go);
        }
        *r = nullptr;
    }
    items_.clear();
}

void Dropdown::OnItemPressed() {
    scrolledThisPress_ = false;
    scrollAccumulator_ = 0.0f;
}

// Index -1 skips the scroll test, so a click on the blocker closes the list even after a scroll.
// Listeners of SetValue run while the list is still open.
void Dropdown::OnItemClicked(int index) {
    if (index >= 0 && scrolledThisPress_) return;  // the press was a scroll, not a pick
    if (index >= 0) SetValue(index);
    Hide();
}

void Dropdown::OnListDragged(float dy) {
    GameObject* first = items_.empty() ? nullptr : items_.front().get();
    auto* rt = first ? first->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    Vec2 corners[4];
    rt->GetWorldCorners(corners);
    float rowPixels = corners[3].y - corners[0].y;
    if (rowPixels <= 0) return;
    // Dragging up moves the list up: later options come into view.
    scrollAccumulator_ += dy;
    // Truncation towards zero keeps the remainder in both directions: with 50-pixel rows, 120
    // gives 2 steps and leaves 20, while -120 gives -2 and leaves -20.
    int steps = static_cast<int>(scrollAccumulator_ / rowPixels);
    if (steps == 0) return;
    scrollAccumulator_ -= static_cast<float>(steps) * rowPixels;
    scrolledThisPress_ = true;
    firstVisible_ += steps;
    FillItems();
}

}  // namespace pg
