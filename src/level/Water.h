#pragma once
#include "platform/core/Core.h"

namespace pg {

// A harmless strip of water that splashes where a character's part goes in.
class Water : public Component {
    PG_COMPONENT(Water)
public:
    static void Reflect(Reflector<Water>& r);

    TemplateRef splashTemplate;

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace pg
