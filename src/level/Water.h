#pragma once
#include "platform/core/Core.h"

namespace pg {

// A harmless strip of water that splashes where a character's part goes in. A rider who
// falls while in it fell in the water.
class Water : public Component {
    PG_COMPONENT(Water)
public:
    static void Reflect(Reflector<Water>& r);

    TemplateRef splashTemplate;

    void OnTriggerEnter(Collider* other) override;
    void Update() override;

private:
    // The part whose entry made a death the water's, watched until it is through.
    Ref<Transform> wader_;
};

}  // namespace pg
