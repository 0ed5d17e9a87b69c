#pragma once
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Ref.h"
#include "platform/ui/ColorBlock.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace pg {

class RectTransform;

// The pointer state machine every widget shares, kept apart from drawing: hovered and
// pressed flags from pointer events give a selection state (disabled over pressed over
// highlighted over selected over normal); the colour-tint transition fades the target
// graphic's tint toward that state's colour in real time.
class Selectable : public Component, public PointerHandler {
public:
    static constexpr const char* kTypeName = "Selectable";
    static void Reflect(Reflector<Selectable>& r);

    enum class Transition { None, ColorTint };
    PG_ENUM_NAMES(Transition, Transition::None, Transition::ColorTint)
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    PG_ENUM_NAMES(SelectionState, SelectionState::Normal, SelectionState::Highlighted,
                  SelectionState::Pressed, SelectionState::Selected, SelectionState::Disabled)

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    void SetInteractable(bool value) { interactable = value; }
    SelectionState currentState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    RectTransform* rectTransform() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    Selectable() = default;
    Color StateColor(SelectionState state) const;
    // Moves the tint toward the current state; instant puts it there.
    void UpdateTransition(bool instant);

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    float fadeElapsed_ = 0.0f;
    bool hasTint_ = false;
};

}  // namespace pg
