#include "ui/Finger.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void Finger::Reflect(Reflector<Finger>&) {}

void Finger::Start() {
    animator = GetComponent<Animator>();
}

void Finger::Update() {
    // Under a canvas the rectangle owns the place, and the layout maps it to screen pixels.
    if (RectTransform* rt = GetComponent<RectTransform>()) {
        rt->SetScreenPosition(Input::PointerPosition());
    } else {
        transform()->SetPosition(Input::Current().mousePosition());
    }
    Animator* a = animator.get();
    if (!a) return;
    if (Input::GetPointerDown()) {
        a->Play("Down");
    } else if (Input::GetPointerUp()) {
        a->Play("Up");
    }
}

}  // namespace pg
