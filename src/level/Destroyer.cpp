#include "level/Destroyer.h"

#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"

namespace pg {

void Destroyer::Reflect(Reflector<Destroyer>&) {}

void Destroyer::OnTriggerEnter(Collider* other) {
    if (!other) return;
    // A character's inner parts are often untagged; its root tells.
    GameObject* root = other->transform()->root()->gameObject();
    if (other->CompareTag("Player") || root->CompareTag("Player")) return;
    Object::Destroy(root);
}

}  // namespace pg
