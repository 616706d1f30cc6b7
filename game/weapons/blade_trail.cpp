#include "game/weapons/blade_trail.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

void BladeTrail::Awake() {
    line_ = GetComponent<engine::LineRenderer>();
    Draw();
}

void BladeTrail::Follow(engine::Transform* blade) {
    blade_ = blade;
}

void BladeTrail::Clear() {
    blade_ = nullptr;
    points_.clear();
    Draw();
}

void BladeTrail::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    for (Point& p : points_) p.age += dt;
    std::erase_if(points_, [](const Point& p) { return p.age >= kLifeTime; });
    if (const engine::Transform* blade = blade_.Get()) {
        engine::Vector3 at = blade->position();
        // In front of the skin along the line of sight, so the balls it cuts don't hide it and it
        // lies on screen exactly where the blade is.
        if (const engine::Camera* camera = engine::Camera::main()) {
            const engine::Vector3 toEye = camera->eyePosition() - at;
            if (glm::length(toEye) > kTowardCamera) at += glm::normalize(toEye) * kTowardCamera;
        }
        if (points_.empty() || glm::length(at - points_.back().at) >= kMinStep) points_.push_back({at, 0});
    }
    Draw();
}

void BladeTrail::Draw() {
    drawn_.clear();
    for (const Point& p : points_) drawn_.push_back(p.at);
    engine::LineRenderer* line = line_.Get();
    if (!line) return;
    line->SetPositions(drawn_);
    // The strip's own fade comes from its colours (clear tail, bright head); as the last points
    // age the whole of it dims too.
    const float youngest = points_.empty() ? kLifeTime : points_.back().age;
    const float alpha = Following() ? 1.0f : std::clamp(1 - youngest / kLifeTime, 0.0f, 1.0f);
    line->SetPropertyColor("_Color", engine::Color(1, 1, 1, alpha));
}
