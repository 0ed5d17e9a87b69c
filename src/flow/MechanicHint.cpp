/*
 * Picks and times the one-line hints for new mechanics. Each Update first hides the hint if play
 * is not open to posing, then ends the current hint if it is done or timed out, and only then
 * looks for another. Next reads needs from the characters' goals and skips mechanics already
 * marked in the stored settings; Done watches which handle the player has selected. The two are
 * kept apart by showing_, which is None whenever a new hint may be chosen.
 */
#include "flow/MechanicHint.h"

#include <cmath>

#include "flow/LevelEndPanel.h"
#include "flow/PlayManager.h"
#include "flow/SettingKeys.h"
#include "flow/StoredFlags.h"
#include "platform/core/Reflector.h"
#include "platform/core/StoredSettings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"

namespace pg {

namespace {

// Player-facing lines, one per mechanic.
constexpr const char* kHipsLine = "Drag the hips to move the whole body";
constexpr const char* kMeetingHandsLine = "Bring their hands together";
constexpr const char* kOneLegLine = "Lift one foot, stand on the other";

// The hips handle is recognised by position: it is the last entry of allHandles. The test for a
// negative index matters with an empty list, where size - 1 is -1 and would match "nothing
// selected".
bool HipsHandle(const PlayerController& pc, int index) {
    return index >= 0 && index == static_cast<int>(pc.allHandles.size()) - 1;
}

// The foot whose goal is higher, when it is high enough to carry no weight.
const Transform* LiftedFoot(const PlayerController& pc) {
    // Positive when the left goal is higher. A difference of exactly kFootLifted still counts as
    // both feet standing.
    const float rise = pc.footLGoalPosition.y - pc.footRGoalPosition.y;
    if (std::abs(rise) <= PlayerController::kFootLifted) return nullptr;
    return (rise > 0.0f ? pc.footL : pc.footR).get();
}

}  // namespace

void MechanicHint::Reflect(Reflector<MechanicHint>& r) {
    r.Field("visuals", &MechanicHint::visuals);
    r.Field("caption", &MechanicHint::caption);
    r.Field("label", &MechanicHint::label);
    r.Field("showSeconds", &MechanicHint::showSeconds);
}

// The hips are taught as soon as a level has two characters; their goals are not looked at.
bool MechanicHint::NeedsHips(const std::vector<Ref<PlayerController>>& pcs) {
    return pcs.size() > 1;
}

bool MechanicHint::NeedsMeetingHands(const std::vector<Ref<PlayerController>>& pcs) {
    for (const Ref<PlayerController>& ref : pcs) {
        const PlayerController* a = ref.get();
        const PlayerController* b = a ? a->partner.get() : nullptr;
        if (!b) continue;
        // The partner's goals in this character's frame.
        const Vec3 at = a->partnerRelativeGoalPosition;
        // Tries all four pairings of hands. With the partner at (1, 0, 0), its hand goal (-0.4, 1,
        // 0) becomes (0.6, 1, 0) here; a hand goal of (0.5, 1, 0) is then 0.1 away, under
        // kHandsMeet, so the hands meet.
        for (const Vec3& mine : {a->handLGoalPosition, a->handRGoalPosition}) {
            for (const Vec3& theirs : {b->handLGoalPosition, b->handRGoalPosition})
                if (glm::distance(mine, at + theirs) < kHandsMeet) return true;
        }
    }
    return false;
}

bool MechanicHint::NeedsOneLeg(const std::vector<Ref<PlayerController>>& pcs) {
    for (const Ref<PlayerController>& ref : pcs)
        if (ref && LiftedFoot(*ref)) return true;
    return false;
}

const char* MechanicHint::Line(Mechanic m) {
    switch (m) {
        case Mechanic::Hips:
            return kHipsLine;
        case Mechanic::MeetingHands:
            return kMeetingHandsLine;
        case Mechanic::OneLeg:
            return kOneLegLine;
        case Mechanic::None:
            break;
    }
    return "";
}

const char* MechanicHint::StoredKey(Mechanic m) {
    switch (m) {
        case Mechanic::Hips:
            return SettingKeys::kHintHips;
        case Mechanic::MeetingHands:
            return SettingKeys::kHintMeetingHands;
        case Mechanic::OneLeg:
            return SettingKeys::kHintOneLeg;
        case Mechanic::None:
            break;
    }
    return "";
}

float MechanicHint::CaptionTop() const {
    const RectTransform* rt = caption.get();
    if (showing_ == Mechanic::None || !rt) return 0.0f;
    // Adds the part of the height above the pivot: at y 40, height 100 and pivot 0.5, the top is
    // 90. PlayManager uses this to keep the characters above the caption.
    return rt->anchoredPosition.y + rt->sizeDelta.y * (1.0f - rt->pivot.y);
}

MechanicHint::Mechanic MechanicHint::Next(StoredSettings& settings) const {
    // The instance is not checked here or in Done; Update returns early without one, so call both
    // only after that test.
    const std::vector<Ref<PlayerController>>& pcs = PlayManager::instance->playerControllers;
    const struct {
        Mechanic mechanic;
        bool needed;
    } order[] = {{Mechanic::Hips, NeedsHips(pcs)},
                 {Mechanic::MeetingHands, NeedsMeetingHands(pcs)},
                 {Mechanic::OneLeg, NeedsOneLeg(pcs)}};
    // The first needed and unmarked entry wins, so the array order is the teaching order. A pair
    // with meeting hands gets the hips line first and the hands line on a later pick.
    for (const auto& o : order)
        if (o.needed && !StoredFlags::MarkerSet(settings, StoredKey(o.mechanic))) return o.mechanic;
    return Mechanic::None;
}

bool MechanicHint::Done(Mechanic m) const {
    for (const Ref<PlayerController>& ref : PlayManager::instance->playerControllers) {
        const PlayerController* pc = ref.get();
        const PlayerController::Handle* h = pc ? pc->selected() : nullptr;
        // Selecting the right handle is enough to finish a hint; no movement is measured. One
        // character doing it is enough for a pair.
        if (!h) continue;
        const Transform* part = h->bodyPart.get();
        switch (m) {
            case Mechanic::Hips:
                if (HipsHandle(*pc, pc->selectedHandle)) return true;
                break;
            case Mechanic::MeetingHands:
                if (!HipsHandle(*pc, pc->selectedHandle) &&
                    (part == pc->handL.get() || part == pc->handR.get()))
                    return true;
                break;
            case Mechanic::OneLeg:
                // The test on part is needed because LiftedFoot returns null when both feet stand,
                // and a handle without a body part would otherwise match it.
                if (!HipsHandle(*pc, pc->selectedHandle) && part && part == LiftedFoot(*pc))
                    return true;
                break;
            case Mechanic::None:
                break;
        }
    }
    return false;
}

void MechanicHint::Show(bool shown) {
    // Touches the object only when its state differs, since Update calls this every frame.
    if (GameObject* v = visuals.get(); v && v->activeSelf() != shown) v->SetActive(shown);
}

void MechanicHint::Update() {
    PlayManager* pm = PlayManager::instance;
    // A hint cut short here does not come back, because its marker was stored when it appeared.
    if (!pm || !pm->gameStarted || !pm->PoseCanChange() || LevelEndPanel::CardUp()) {
        showing_ = Mechanic::None;
        Show(false);
        return;
    }
    if (showing_ != Mechanic::None) {
        // Unscaled time keeps the hint's length the same during slow motion.
        shownFor_ += Time::unscaledDeltaTime();
        if (Done(showing_) || shownFor_ >= showSeconds) showing_ = Mechanic::None;
    }
    // A finger still on the handle that ended one hint must not end the next at once.
    bool held = false;
    for (const Ref<PlayerController>& pc : pm->playerControllers)
        held = held || (pc && pc->selected());
    // While nothing shows, this asks again each frame the handles are free, so an empty character
    // list early in loading only delays the pick.
    if (showing_ == Mechanic::None && !held) {
        StoredSettings& settings = Engine::instance->settings();
        showing_ = Next(settings);
        if (showing_ != Mechanic::None) {
            // Marked as it shows: a replay or a restart mid-level does not show it again.
            settings.SetInt(StoredKey(showing_), 1);
            shownFor_ = 0.0f;
            if (Text* t = label.get()) t->text = Line(showing_);
        }
    }
    Show(showing_ != Mechanic::None);
}

}  // namespace pg
