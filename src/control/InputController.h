#pragma once
#include "platform/core/Core.h"
#include "platform/core/Slot.h"

namespace pg {

class Camera;

// Relative finger steering: every drag starts at the bottom middle of the screen, so the value
// follows how far the finger travelled, not where it is. Short still presses are taps.
class InputController : public Component, public Slot<InputController> {
    PG_COMPONENT(InputController)
public:
    enum class PlayerMovementMode { Rotating = 0, Sliding = 1 };
    PG_ENUM_NAMES(PlayerMovementMode, PlayerMovementMode::Rotating, PlayerMovementMode::Sliding)

    static constexpr float kTapSeconds = 0.25f;
    static constexpr float kTapViewportDistance = 0.1f;

    static void Reflect(Reflector<InputController>& r);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // The steered movers need a body on their own object and the live controller (instance),
    // which is what they steer by. Logs once for a mover that lacks either and switches it
    // off, so it does nothing.
    static bool CheckSteeredObject(Component& mover);

    // True when a press there lands on a button, panel or advert; it starts no drag.
    static bool PressTakenByUi(const Vec2& pointer);

    void StartSteering();
    void ResetY(bool isMaxValue);
    bool Clicked() const;

    EventList OnClick;
    float timeSinceClickStart = 100.0f;
    PlayerMovementMode playerMovementMode = PlayerMovementMode::Rotating;
    Vec2 inputValue{0.0f};
    Vec2 initialTouchPos{0.0f};
    Vec2 currentTouchPos{0.0f};
    Vec2 touchPosDifference{0.0f};
    Vec2 targetTouchPos{0.0f};
    Vec2 last_targetTouchPos{0.0f};
    bool touchingScreen = false;
    Vec2 minValue{-1.0f, 0.0f};
    Vec2 maxValue{1.0f, 1.0f};
    Vec2 sensitivity{1.0f, 1.0f};
    float halfScreenWidth = 0.0f;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    bool snapXToZeroOnRelease = false;
    bool snapYToZeroOnRelease = false;
    Ref<Camera> mainCamera;

private:
    void CentrePositions();
    void Release();
    void DragUpdate();
};

}  // namespace pg
