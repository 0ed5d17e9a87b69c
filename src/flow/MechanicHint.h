#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class PlayerController;
class RectTransform;
class StoredSettings;
class Text;

// One line the first time a level needs a mechanic the earlier levels did not: the hips of a
// pair, a pair's meeting hands, a one-leg stance. Read from the level's goals, shown once per
// install; it goes when the player does it or after showSeconds.
class MechanicHint : public Component {
    PG_COMPONENT(MechanicHint)
public:
    enum class Mechanic { None, Hips, MeetingHands, OneLeg };

    static void Reflect(Reflector<MechanicHint>& r);
    void Update() override;

    // What the loaded level's goals need, in the order they are taught.
    static bool NeedsHips(const std::vector<Ref<PlayerController>>& pcs);
    static bool NeedsMeetingHands(const std::vector<Ref<PlayerController>>& pcs);
    static bool NeedsOneLeg(const std::vector<Ref<PlayerController>>& pcs);
    static const char* Line(Mechanic m);
    static const char* StoredKey(Mechanic m);
    Mechanic showing() const { return showing_; }
    // The caption's top above its safe area's bottom, in canvas units (0 while none shows).
    float CaptionTop() const;

    Ref<GameObject> visuals;
    Ref<RectTransform> caption;
    Ref<Text> label;
    float showSeconds = 6.0f;
    // Hands whose goals are this close (m) meet.
    static constexpr float kHandsMeet = 0.3f;

private:
    Mechanic Next(StoredSettings& settings) const;
    bool Done(Mechanic m) const;
    void Show(bool shown);
    Mechanic showing_ = Mechanic::None;
    float shownFor_ = 0.0f;
    // The level the hints were picked for; a new level picks again.
    int pickedLevel_ = 0;
    bool levelDone_ = false;
};

}  // namespace pg
