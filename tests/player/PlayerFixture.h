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
#include "player/DragMapping.h"
#include "player/PlayerController.h"
#include "support/EngineTest.h"
#include "support/TestPaths.h"

namespace pg::test {

inline std::string ReadPlayerLevel(const std::string& file) {
    std::ifstream in(std::string(pg::test::TestDataPath()) + "/player/" + file);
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

    static Vec2 ButtonPoint(const PlayerController::Handle& h) {
        return PlayerController::ButtonScreenPoint(h);
    }
    static Vec2 FingerFor(const Vec3& world) {
        return DragMapping::WorldToPointer(*Camera::main(), world);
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
