#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

// Keeps the loose bodies that ride its object in its sideways motion: each physics step they
// gain the change of its sideways speed, so in the board's own frame a lane change is felt as
// nothing. A rider held only by friction topples as soon as the board changes lane quickly.
class Carrier : public Component {
    PG_COMPONENT(Carrier)
public:
    static void Reflect(Reflector<Carrier>& r);

    void Start() override;
    void FixedUpdate() override;

    // The bodies carried: dynamic rigid bodies on objects with this tag.
    std::string carriedTag = "Player";

private:
    float lastX_ = 0.0f;
    float lastSpeed_ = 0.0f;
};

}  // namespace pg
