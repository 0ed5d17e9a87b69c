/*
 * Lists the joint settings for reflection and offers two ways to replace the four limits together.
 * Both write only this struct, so a joint already built keeps its old limits until SettingsChanged
 * is called on it.
 */
#include "platform/physics/CharacterJointSettings.h"

#include "platform/core/Reflector.h"

namespace pg {

void CharacterJointSettings::Reflect(Reflector<CharacterJointSettings>& r) {
    r.Field("anchor", &CharacterJointSettings::anchor);
    r.Field("axis", &CharacterJointSettings::axis);
    r.Field("swingAxis", &CharacterJointSettings::swingAxis);
    r.Field("connectedAnchor", &CharacterJointSettings::connectedAnchor);
    r.Field("autoConfigureConnectedAnchor", &CharacterJointSettings::autoConfigureConnectedAnchor);
    r.Field("lowTwistLimit", &CharacterJointSettings::lowTwistLimit);
    r.Field("highTwistLimit", &CharacterJointSettings::highTwistLimit);
    r.Field("swing1Limit", &CharacterJointSettings::swing1Limit);
    r.Field("swing2Limit", &CharacterJointSettings::swing2Limit);
}

void CharacterJointSettings::SetLimits(float lowTwist, float highTwist, float swing1,
                                       float swing2) {
    // The whole limit is replaced, so the zeros also clear any bounce set earlier.
    lowTwistLimit = {lowTwist, 0.0f, 0.0f};
    highTwistLimit = {highTwist, 0.0f, 0.0f};
    swing1Limit = {swing1, 0.0f, 0.0f};
    swing2Limit = {swing2, 0.0f, 0.0f};
}

// Copies whole limits, so unlike the overload taking angles it brings over their other two values
// as well.
void CharacterJointSettings::SetLimits(const CharacterJointSettings& other) {
    lowTwistLimit = other.lowTwistLimit;
    highTwistLimit = other.highTwistLimit;
    swing1Limit = other.swing1Limit;
    swing2Limit = other.swing2Limit;
}

}  // namespace pg
