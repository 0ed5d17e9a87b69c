#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace pg::test {

// A phone-sized screen (540 x 1170, so the default 1080 x 2340 reference scales by 0.5),
// UI built in code, and a finger that presses, moves and lifts between frames.
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(540, 1170);
        LoadScene(R"({"objects": []})");
    }
    void TearDown() override {
        EngineTest::TearDown();
        Screen::Reset();
    }

    GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        go->AddComponent<CanvasScaler>();
        return go;
    }
    // A rectangle under parent; anchors both at `anchor` unless a stretch is given.
    RectTransform* MakeRect(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                            Vec2 anchorMin = Vec2(0.5f), Vec2 anchorMax = Vec2(0.5f)) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    Button* MakeButton(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
        RectTransform* rt = MakeRect(name, parent, pos, size);
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<Button>();
    }
    // Screen pixels of a rectangle's centre after a layout pass.
    Vec2 CentreOf(Component* c) {
        c->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
        Vec2 corners[4];
        c->GetComponent<RectTransform>()->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }

    void Down(Vec2 p) { Step(PointerEvent::Kind::Down, p); }
    void Move(Vec2 p) { Step(PointerEvent::Kind::Move, p); }
    void Up(Vec2 p) { Step(PointerEvent::Kind::Up, p); }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }

private:
    void Step(PointerEvent::Kind kind, Vec2 p) {
        engine->input().Queue({kind, p});
        RunFrames(1);
    }
};

}  // namespace pg::test
