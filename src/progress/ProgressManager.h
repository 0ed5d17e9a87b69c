#pragma once
// The level progress display. Members named here are relied on by the game flow; extend, do
// not rename.
#include "platform/core/Core.h"
#include "platform/core/Slot.h"

namespace pg {

class Animator;
class RectTransform;
class Text;

class ProgressManager : public Component, public Slot<ProgressManager> {
    PG_COMPONENT(ProgressManager)
public:
    static void Reflect(Reflector<ProgressManager>& r);

    void Awake() override;
    void OnDestroy() override;
    // Eases the fill while the component is on; it switches itself off once there.
    void FixedUpdate() override;

    // The first call empties the bar and writes the label; a later one is a level-up.
    void InitializeProgressBar(int newLevel);
    void UpdateProgress(float percentageComplete);
    // Ends the level-up pause: the fill jumps to the last value, the label to the new level.
    void UpdateBarLevel();
    void Show();
    void Hide();
    void LevelUp();

    float fillWidth() const;

    // The fill is anchored at one point, so its size delta is its size.
    Ref<RectTransform> progressImage;
    Ref<RectTransform> mask;
    float progressBarLength = 0.0f;
    float progressBarHeight = 0.0f;
    float targetWidth = 0.0f;
    float percentComplete = 0.0f;
    int level = 0;
    Ref<Text> levelText;
    bool levelUpPause = false;
    bool firstInitialization = true;
    Ref<Animator> animator;

private:
    void SetFill(float width);
    void ShowLevel();
};

}  // namespace pg
