// A clean scene and event system per test, a canvas with the four window layers on a phone-sized
// screen, and small builders for rectangles, images and buttons.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace ui_test {

using namespace engine;

struct UiTest : testing::Test {
    Canvas* canvas = nullptr;
    RectTransform* layers[4] = {};  ///< Normal, Modal, Tips, System

    void SetUp() override {
        Scene::ResetForTests();
        Time::Reset();
        Input::Reset();
        EventSystem::Current().Reset();
        Screen::SetSize(1080, 1920);
        Screen::SetDpi(96);
        GameObject* root = GameObject::Create("UIRoot", nullptr, true);
        canvas = &root->AddComponent<Canvas>();
        const char* names[4] = {"Normal", "Modal", "Tips", "System"};
        for (int i = 0; i < 4; ++i) layers[i] = Stretch(names[i], root->rectTransform());
    }
    void TearDown() override {
        EventSystem::Current().Reset();
        Scene::ResetForTests();
    }

    static void Frame() { Scene::Current().RunFrame(Time::fixedDeltaTime); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    /// A rectangle filling its parent.
    static RectTransform* Stretch(const std::string& name, Transform* parent) {
        RectTransform* r = GameObject::Create(name, parent, true)->rectTransform();
        r->SetAnchors({0, 0}, {1, 1});
        r->SetSizeDelta({0, 0});
        return r;
    }
    /// A rectangle of a size, anchored at one point of its parent and placed from there.
    static RectTransform* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                              Vector2 size) {
        RectTransform* r = GameObject::Create(name, parent, true)->rectTransform();
        r->SetAnchors(anchor, anchor);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        return r;
    }
    static Image& AddImage(RectTransform* r, Color color = Color::white()) {
        Image& image = r->gameObject()->AddComponent<Image>();
        image.color = color;
        return image;
    }
    /// A button with an image: centred at position (canvas units from the parent's centre).
    static Button& AddButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size = {200, 100}) {
        RectTransform* r = Box(name, parent, {0.5f, 0.5f}, position, size);
        AddImage(r);
        return r->gameObject()->AddComponent<Button>();
    }

    /// Screen pixel of a point given in canvas units from the canvas's lower-left corner.
    Vector2 Px(Vector2 canvasUnits) const { return canvasUnits * canvas->scaleFactor(); }
    /// Screen pixel at the centre of a rectangle.
    static Vector2 CenterOf(const RectTransform* r) { return ui::ScreenCenter(*r); }

    static void Tap(Vector2 px) {
        EventSystem::Current().OnPointerDown(px);
        EventSystem::Current().OnPointerUp(px);
    }
    static std::string HitName(Vector2 px) {
        GameObject* go = EventSystem::Current().RaycastTop(px);
        return go ? go->name() : "";
    }
};

}  // namespace ui_test
