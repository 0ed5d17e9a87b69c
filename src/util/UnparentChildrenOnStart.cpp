#include "util/UnparentChildrenOnStart.h"

#include "platform/core/Reflector.h"

#include <vector>

namespace pg {

void UnparentChildrenOnStart::Reflect(Reflector<UnparentChildrenOnStart>& r) {
    (void)r;
}

void UnparentChildrenOnStart::Start() {
    // A copy: detaching changes the list being walked.
    std::vector<Transform*> children = transform()->children();
    for (Transform* c : children)
        c->SetParent(nullptr, true);
}

}  // namespace pg
