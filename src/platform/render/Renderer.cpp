/*
 * Decides whether a renderer's material slot holds a shared asset or a copy of its own, and keeps
 * the static list of enabled renderers.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Reflector.h"

#include <algorithm>

namespace pg {

std::vector<Renderer*> Renderer::all_;

Renderer::~Renderer() {
    // The list holds raw pointers, so a renderer destroyed while still listed has to leave it
    // here.
    Unlist();
}

void Renderer::Reflect(Reflector<Renderer>& r) {
    r.Field("material", &Renderer::shared_);
    r.Field("castShadows", &Renderer::castShadows);
    r.Field("receiveShadows", &Renderer::receiveShadows);
}

Material* Renderer::material() {
    // The copy takes the asset's place in shared_, so sharedMaterial() returns the copy from then
    // on.
    if (!instanced_) {
        auto copy = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
        copy->name = (shared_ ? shared_->name : std::string("Default")) + " (Instance)";
        shared_ = std::move(copy);
        instanced_ = true;
    }
    return shared_.get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    shared_ = std::move(material);
    instanced_ = false;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    shared_ = std::move(material);
    // Null leaves the flag false, so the next material() call makes a default material instead of
    // returning null.
    instanced_ = shared_ != nullptr;
}

void Renderer::OnEnable() {
    if (std::find(all_.begin(), all_.end(), this) == all_.end()) all_.push_back(this);
}

void Renderer::OnDisable() {
    Unlist();
}

void Renderer::Unlist() {
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

}  // namespace pg
