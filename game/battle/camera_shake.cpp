#include "game/battle/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace {

// Two unrelated frequencies (hertz) side to side and up and down, so the jolt has no rhythm; well
// below the frame rate so each frame shows a different offset.
constexpr float kSideHz = 13.0f;
constexpr float kUpHz = 17.0f;
constexpr float kTwoPi = 6.2831853f;

}  // namespace

void CameraShake::Blast(float radius) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || radius <= 0) return;
    engine::GameObject* go = camera->gameObject();
    auto* shake = go->GetComponent<CameraShake>();
    if (!shake) shake = &go->AddComponent<CameraShake>();
    shake->Begin(std::min(radius * kPerBlastMetre, kMaxShake));
}

void CameraShake::Begin(float amplitude) {
    amplitude_ = std::max(amplitude, Amplitude());
    time_ = 0;
}

float CameraShake::Amplitude() const {
    if (time_ >= kShakeTime) return 0;
    const float left = 1 - time_ / kShakeTime;
    return amplitude_ * left * left;
}

void CameraShake::Update() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    // Real time: a pause or a slowed battle still lets the view settle.
    time_ += engine::Time::unscaledDeltaTime();
    const float a = Amplitude();
    if (a <= 0) {
        camera->shakeOffset = engine::Vector3(0);
        return;
    }
    camera->shakeOffset =
        engine::Vector3(a * std::sin(kTwoPi * kSideHz * time_), a * std::cos(kTwoPi * kUpHz * time_), 0);
}
