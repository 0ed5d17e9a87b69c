/*
 * Eases a fill bar towards a target width in FixedUpdate and writes the level label.
 * UpdateProgress sets the target and switches the component on; FixedUpdate moves the fill and
 * switches it off again on arrival. At a level-up, InitializeProgressBar sends the bar to full and
 * raises levelUpPause; until UpdateBarLevel lowers it, new progress is only remembered in
 * percentComplete. Awake has to come first, since the widths are measured there.
 */
#include "progress/ProgressManager.h"

#include <cmath>
#include <string>

#include "flow/SettingKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/ScoreManager.h"
#include "util/StringTable.h"

namespace pg {

void ProgressManager::Reflect(Reflector<ProgressManager>& r) {
    r.Field("progressImage", &ProgressManager::progressImage);
    r.Field("mask", &ProgressManager::mask);
    r.Field("levelText", &ProgressManager::levelText);
    r.Field("animator", &ProgressManager::animator);
    r.Method("InitializeProgressBar", &ProgressManager::InitializeProgressBar);
    r.Method("UpdateProgress", &ProgressManager::UpdateProgress);
    r.Method("UpdateBarLevel", &ProgressManager::UpdateBarLevel);
    r.Method("Show", &ProgressManager::Show);
    r.Method("Hide", &ProgressManager::Hide);
    r.Method("LevelUp", &ProgressManager::LevelUp);
}

void ProgressManager::Awake() {
    TakeSlot();
    // Without a mask both lengths stay 0, so each target computed from them is 0 too.
    if (RectTransform* m = mask.get()) {
        const Rect r = m->rect();
        progressBarLength = r.width;
        progressBarHeight = r.height;
    }
    // Read from the settings rather than from ScoreManager::level, so it does not matter which of
    // the two components wakes first.
    level = ScoreManager::StoredLevel();
    // Uses up the first-call branch, so the next call from outside already counts as a level-up.
    InitializeProgressBar(level);
    SetEnabled(false);
}

void ProgressManager::OnDestroy() {
    LeaveSlot();
}

void ProgressManager::InitializeProgressBar(int newLevel) {
    SetEnabled(true);
    level = newLevel;
    if (firstInitialization) {
        firstInitialization = false;
        ShowLevel();
        targetWidth = 0.0f;
        SetFill(0.0f);
        SetEnabled(false);
        return;
    }
    levelUpPause = true;
    targetWidth = progressBarLength;
    // If no progress arrives during the pause, UpdateBarLevel finds 0 here and empties the bar for
    // the new level.
    percentComplete = 0.0f;
}

void ProgressManager::UpdateProgress(float percentageComplete) {
    SetEnabled(true);
    percentComplete = percentageComplete;
    // A perfect pose carries the 0.05 head start past 1; the fill stays inside its frame.
    if (!levelUpPause) targetWidth = progressBarLength * math::Clamp01(percentageComplete);
}

void ProgressManager::FixedUpdate() {
    const float w = fillWidth();
    // A fifth of the remaining gap each step: from 0 towards 100 the fill goes 20, 36, 48.8. The
    // steps keep shrinking, so the last half unit is snapped to let the easing end.
    const float next = w + (targetWidth - w) * 0.2f;
    if (std::abs(next - targetWidth) < 0.5f) {
        SetFill(targetWidth);
        SetEnabled(false);
    } else {
        SetFill(next);
    }
}

void ProgressManager::UpdateBarLevel() {
    SetEnabled(true);
    // percentComplete is kept unclamped, so 1.05 is cut to a full bar here.
    targetWidth = math::Clamp01(percentComplete) * progressBarLength;
    SetFill(targetWidth);
    ShowLevel();
    levelUpPause = false;
    SetEnabled(false);
}

void ProgressManager::Show() {
    if (Animator* a = animator.get()) a->Play("Show");
}

void ProgressManager::Hide() {
    if (Animator* a = animator.get()) a->Play("Hide");
}

void ProgressManager::LevelUp() {
    if (Animator* a = animator.get()) a->Play("等级提升");
}

float ProgressManager::fillWidth() const {
    const RectTransform* fill = progressImage.get();
    return fill ? fill->sizeDelta.x : 0.0f;
}

void ProgressManager::SetFill(float width) {
    if (RectTransform* fill = progressImage.get()) fill->sizeDelta = Vec2(width, progressBarHeight);
}

void ProgressManager::ShowLevel() {
    if (Text* t = levelText.get()) t->text = StringTable::Tr("Level {}", level);
}

}  // namespace pg
