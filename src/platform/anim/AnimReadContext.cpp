/*
 * Collects problems as text instead of stopping, so one read can report several before
 * ParseAnimFile rejects the asset.
 */
#include "platform/anim/AnimReadContext.h"

namespace pg {

void AnimReadContext::Error(const std::string& problem) {
    errors_.push_back(file_ + ": " + Excerpt(Pointer()) + ": " + Excerpt(problem));
}

GameObject* AnimReadContext::LoadTemplate(const std::string&) {
    Error("animation files cannot name templates");
    return nullptr;
}

}  // namespace pg
