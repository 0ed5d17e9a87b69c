#pragma once
#include "platform/core/Enum.h"
#include "platform/core/Math.h"
#include "platform/core/Reflector.h"

namespace pg {

template <class T>
class Reflector;

enum class LightShadows { None, Hard, Soft };
PG_ENUM_NAMES_NS(LightShadows, LightShadows::None, LightShadows::Hard, LightShadows::Soft)

// The sun: a directional light shining along the object's forward, with a shadow map.
class Light : public Component {
    PG_COMPONENT(Light)
public:
    ~Light() override;

    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;

    // The first enabled light on an active object; scenes have one.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(Reflector<Light>& r);
};

}  // namespace pg
