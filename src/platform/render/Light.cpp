/*
 * Keeps one list of enabled lights in the order they were enabled, and main() returns the first
 * that is still active. Enabling adds a light, while disabling and destruction both remove it, so
 * the list keeps no pointer to a destroyed light.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/core/Reflector.h"

namespace pg {

namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}
void Unlist(Light* l) {
    auto& v = Lights();
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}
}  // namespace

Light::~Light() {
    Unlist(this);
}

void Light::Reflect(Reflector<Light>& r) {
    r.Field("color", &Light::color);
    r.Field("intensity", &Light::intensity);
    r.Field("shadows", &Light::shadows);
    r.Field("shadowStrength", &Light::shadowStrength).Range(0.0f, 1.0f);
}

Light* Light::main() {
    for (Light* l : Lights())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Light::OnEnable() {
    auto& v = Lights();
    // A repeated enable keeps the light's existing place.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Light::OnDisable() {
    Unlist(this);
}

}  // namespace pg
