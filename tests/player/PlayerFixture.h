#pragma once
// Loads the posing test levels and drives a character the way a finger would.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/ik/CCDIK.h"
#include "platform/ik/LimbIK.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "player/PlayerController.h"
#include "support/EngineTest.h"

namespace pg::test {

inline std::string ReadPlayerLevel(const std::string& file) {
    std::ifstream in(std::string(POSEGAME_TEST_DATA) + "/player/" + file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlayerTest : public EngineTest {
protected:
    Scene* LoadLevel(const std::string& file) { return LoadScene(ReadPlayerLevel(file), file); }

    PlayerController* Controller(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<PlayerController>() : nullptr;
    }

    // Screen point of a handle's button (its pixels on the overlay canvas).
    static Vec2 ButtonPoint(const PlayerController::Handle& h) {
        return Vec2(h.button->transform()->position());
    }

    // Where the drag step maps a finger: 100 pixels higher, at the camera's depth to z = 0.
    static Vec3 Mapped(Vec2 finger) {
        Camera* cam = Camera::main();
        Vec2 p = finger + Vec2(PlayerController::mobileScreenPosOffset);
        return cam->ScreenToWorldPoint(Vec3(p, -cam->transform()->position().z));
    }

    // The finger position whose mapped point has the x and y of `world` (the mapping is
    // affine in the screen point, so a few Newton steps settle it).
    static Vec2 FingerFor(const Vec3& world) {
        Vec3 s = Camera::main()->WorldToScreenPoint(world);
        Vec2 f = Vec2(s) - Vec2(PlayerController::mobileScreenPosOffset);
        for (int i = 0; i < 3; ++i) {
            Vec2 e = Vec2(Mapped(f)) - Vec2(world);
            Vec2 dx = Vec2(Mapped(f + Vec2(1, 0))) - Vec2(Mapped(f));
            Vec2 dy = Vec2(Mapped(f + Vec2(0, 1))) - Vec2(Mapped(f));
            glm::mat2 j(dx, dy);
            f -= glm::inverse(j) * e;
        }
        return f;
    }

    void Pointer(PointerEvent::Kind kind, Vec2 at) { engine->input().Queue({kind, at}); }

    // Selects a handle, drags it over `frames` frames to the point that maps onto `world`
    // and releases it.
    void Drag(PlayerController* pc, int handle, const Vec3& world, int frames = 20) {
        const auto& h = pc->allHandles[handle];
        Vec2 from = FingerFor(h.bodyPart->position());
        Vec2 to = FingerFor(world);
        Pointer(PointerEvent::Kind::Down, from);
        RunFrames(1);
        pc->SelectHandle(h.button.get());
        for (int i = 1; i <= frames; ++i) {
            Pointer(PointerEvent::Kind::Move, from + (to - from) * (float(i) / frames));
            RunFrames(1);
        }
        Pointer(PointerEvent::Kind::Up, to);
        RunFrames(2);
    }

    // The goal picture: what PlayManager does once the level has settled.
    void CaptureGoal(std::initializer_list<PlayerController*> pcs) {
        for (PlayerController* pc : pcs)
            pc->OnPoseImageTaken();
        RunFrames(2);
    }
};

}  // namespace pg::test
