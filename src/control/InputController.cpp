/*
 * Turns pointer drags into inputValue, which the movers read, and short still presses into
 * OnClick. Update starts a drag on a press the UI does not claim, DragUpdate recomputes the value
 * while touchingScreen is set, and Release ends it. A drag's value comes from last_targetTouchPos
 * plus the finger's travel since initialTouchPos, so those two must be moved together whenever the
 * origin shifts. Awake must have set the scaled screen sizes first, as everything is divided by
 * them.
 */
#include "control/InputController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Reflector.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiEventSystem.h"

namespace pg {

namespace {

// Scene data may give bounds the wrong way round; std::clamp would then be undefined.
float Clamp(float v, float lo, float hi) {
    // The lower bound is tested first: with lo 1 and hi -1, a value of 0 gives 1.
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

void InputController::Reflect(Reflector<InputController>& r) {
    r.Field("OnClick", &InputController::OnClick);
    r.Field("playerMovementMode", &InputController::playerMovementMode);
    r.Field("minValue", &InputController::minValue);
    r.Field("maxValue", &InputController::maxValue);
    r.Field("sensitivity", &InputController::sensitivity);
    r.Field("snapXToZeroOnRelease", &InputController::snapXToZeroOnRelease);
    r.Field("snapYToZeroOnRelease", &InputController::snapYToZeroOnRelease);
    r.Method("StartSteering", &InputController::StartSteering);
    r.Method("ResetY", &InputController::ResetY);
}

void InputController::Awake() {
    TakeSlot();
    mainCamera = Camera::main();
    // A zero sensitivity would turn the screen size into infinity; scene data must not.
    if (sensitivity.x == 0.0f || sensitivity.y == 0.0f) {
        Log::Error("InputController: sensitivity must be non-zero on both axes, using 1");
        if (sensitivity.x == 0.0f) sensitivity.x = 1.0f;
        if (sensitivity.y == 0.0f) sensitivity.y = 1.0f;
    }
    // Dividing by the sensitivity shortens the travel needed: on a 1080 px screen at sensitivity 2
    // the half width is 270, so 270 px of drag takes x from 0 to 1 instead of 540.
    screenWidth = static_cast<float>(Screen::width()) / sensitivity.x;
    screenHeight = static_cast<float>(Screen::height()) / sensitivity.y;
    halfScreenWidth = screenWidth * 0.5f;
    // Needs halfScreenWidth, so it follows the sizes.
    CentrePositions();
}

void InputController::Start() {
    // The camera may come later in the same scene file than this controller.
    if (!mainCamera) mainCamera = Camera::main();
    if (!mainCamera) {
        Log::Warning("InputController found no main camera: taps will not be recognised");
    }
}

bool InputController::CheckSteeredObject(Component& mover) {
    bool body = mover.GetComponent<Rigidbody>() != nullptr;
    bool controller = instance != nullptr;
    if (body && controller) return true;
    std::string missing = !body && !controller
                              ? "a Rigidbody on its object and an InputController in the scene"
                          : !body ? "a Rigidbody on its object"
                                  : "an InputController in the scene";
    Log::Error(mover.GetType().name + " on \"" + mover.name() + "\" needs " + missing +
               "; it does nothing");
    // Switched off so that its updates stop; the false result lets the mover's Start return before
    // it caches a body.
    mover.SetEnabled(false);
    return false;
}

void InputController::OnDestroy() {
    LeaveSlot();
}

void InputController::CentrePositions() {
    // At this point x and y both work out as 0, which makes it the neutral start of a drag.
    Vec2 centre(halfScreenWidth, 0.0f);
    initialTouchPos = currentTouchPos = targetTouchPos = last_targetTouchPos = centre;
}

void InputController::Update() {
    // Unscaled time keeps the tap limit the same in slow motion or when the time scale is zero.
    timeSinceClickStart += Time::unscaledDeltaTime();
    if (Input::GetPointerDown()) {
        // The UI has the press first: a tap on pause or settings mid-ride steers nothing.
        if (PressTakenByUi(Input::PointerPosition())) return;
        touchingScreen = true;
        initialTouchPos = currentTouchPos = Input::PointerPosition();
        timeSinceClickStart = 0.0f;
    } else if (Input::GetPointerUp()) {
        Release();
    }
    if (touchingScreen) DragUpdate();
}

bool InputController::PressTakenByUi(const Vec2& pointer) {
    UiEventSystem* events = UiEventSystem::Find();
    // Stays false when there is no event system, so the press then steers.
    bool blocked = false;
    if (events) events->RaycastTarget(pointer, &blocked);
    return blocked;
}

void InputController::Release() {
    // Must be judged before the positions are centred: afterwards start and end coincide, and a
    // quick swipe would pass for a tap.
    bool tapped = Clicked();
    touchingScreen = false;
    CentrePositions();
    if (snapYToZeroOnRelease) inputValue.y = 0.0f;
    if (snapXToZeroOnRelease) inputValue.x = 0.0f;
    // Raised last, so listeners find the drag ended and any snapping already done.
    if (tapped) OnClick.Invoke();
}

void InputController::DragUpdate() {
    currentTouchPos = Input::PointerPosition();
    touchPosDifference = currentTouchPos - initialTouchPos;
    // With a half width of 500, a finger going from 300 to 550 gives a target of 500 + 250 = 750
    // and an x of 0.5.
    targetTouchPos = last_targetTouchPos + touchPosDifference;
    inputValue.x = (targetTouchPos.x - halfScreenWidth) / halfScreenWidth;
    inputValue.y = targetTouchPos.y / screenHeight;

    // Past a bound the origin comes along with the finger, so turning back counts at once.
    if (inputValue.y < minValue.y || inputValue.y > maxValue.y) {
        initialTouchPos.y = currentTouchPos.y;
        inputValue.y = Clamp(inputValue.y, minValue.y, maxValue.y);
        targetTouchPos.y = Clamp(targetTouchPos.y, screenHeight * minValue.y, screenHeight);
        last_targetTouchPos.y = targetTouchPos.y;
    }
    // In Rotating mode with a width of 1000, 600 px to the right gives a target of 1100 and an x
    // of 1.2, cut to 1 with the target at 1000. Coming back 50 px then gives 950 and 0.9 at once,
    // without first retracing the excess.
    if (inputValue.x < minValue.x || inputValue.x > maxValue.x) {
        initialTouchPos.x = currentTouchPos.x;
        inputValue.x = Clamp(inputValue.x, minValue.x, maxValue.x);
        if (playerMovementMode == PlayerMovementMode::Rotating) {
            targetTouchPos.x = Clamp(targetTouchPos.x, 0.0f, screenWidth);
        } else {
            // Mirrored steering (a negative sensitivity) turns the span round: measured with
            // the size of the sensitivity and put in order, it holds the value at either bound.
            float reach = halfScreenWidth * std::abs(sensitivity.x);
            float a = -reach;
            float b = halfScreenWidth + reach;
            targetTouchPos.x = Clamp(targetTouchPos.x, std::min(a, b), std::max(a, b));
        }
        last_targetTouchPos.x = targetTouchPos.x;
    }
}

void InputController::StartSteering() {
    // Begins a drag under a finger that may already be down, without a new press. The tap clock is
    // not restarted.
    touchingScreen = true;
    initialTouchPos = currentTouchPos = Input::PointerPosition();
}

void InputController::ResetY(bool isMaxValue) {
    initialTouchPos.y = currentTouchPos.y = Input::PointerPosition().y;
    inputValue.y = Clamp(inputValue.y, minValue.y, maxValue.y);
    targetTouchPos.y = Clamp(targetTouchPos.y, 0.0f, screenHeight);
    // Sets the height from which travel counts next: the following drag update, with the finger
    // still, yields a y of 1 for true and 0 for false.
    last_targetTouchPos.y = isMaxValue ? screenHeight : 0.0f;
}

bool InputController::Clicked() const {
    Camera* cam = mainCamera.get();
    // Without a camera the distance cannot be measured, so no press counts as a tap.
    if (!cam || timeSinceClickStart >= kTapSeconds) return false;
    Vec3 from = cam->ScreenToViewportPoint(Vec3(initialTouchPos, 0.0f));
    Vec3 to = cam->ScreenToViewportPoint(Vec3(currentTouchPos, 0.0f));
    // Compared in viewport units rather than pixels, so the limit does not depend on resolution: a
    // move of 0.03 by 0.04 has length 0.05 and still counts.
    return glm::length(Vec2(to) - Vec2(from)) < kTapViewportDistance;
}

}  // namespace pg
