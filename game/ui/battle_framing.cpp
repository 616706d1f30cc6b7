#include "game/ui/battle_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/platform/native_host.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "game/core/game_state_mgr.h"
#include "game/ui/battle_window.h"
#include "game/ui/window_mgr.h"

namespace {

// Where a world point lies as seen from the camera: x and y over the distance in front of it.
engine::Vector2 Tangents(const engine::Matrix4x4& worldToCamera, const engine::Vector3& world) {
    const engine::Vector4 eye = worldToCamera * engine::Vector4(world, 1);
    const float depth = std::max(-eye.z, 1e-3f);  // the camera's space looks down −z
    return {eye.x / depth, eye.y / depth};
}

}  // namespace

BattleFraming::Framing BattleFraming::Fit(const engine::Matrix4x4& worldToCamera, float baseFieldOfView, float aspect,
                                          float bottom, float top) {
    const float low = Tangents(worldToCamera, kWeaponsLow).y;
    const float high = Tangents(worldToCamera, kDollTop).y;
    const float side = std::fabs(Tangents(worldToCamera, kDollSide).x);
    const float room = top - kMarginTop - bottom;
    Framing framing{baseFieldOfView, 0};
    if (room <= 0 || high <= low || aspect <= 0) return framing;
    // A tangent t shows at screen fraction 0.5 + zoom · t + shift (x: 0.5 + zoom · t / aspect).
    const float baseZoom = 0.5f / std::tan(glm::radians(baseFieldOfView) * 0.5f);
    float zoom = std::min(baseZoom, room / (high - low));
    if (side > 0) zoom = std::min(zoom, (0.5f - kMarginSide) * aspect / side);
    const float spare = room - zoom * (high - low);
    framing.fieldOfView = glm::degrees(2 * std::atan(0.5f / zoom));
    framing.lensShift = bottom + spare * 0.5f - 0.5f - zoom * low;
    return framing;
}

void BattleFraming::Start() {
    if (const engine::Camera* camera = GetComponent<engine::Camera>()) {
        restWorldToCamera_ = camera->worldToCameraMatrix();
        base_ = {camera->fieldOfView, camera->lensShift.y};
    }
    current_ = base_;
}

bool BattleFraming::FreeArea(float& bottom, float& top) {
    const float height = static_cast<float>(engine::Screen::height());
    if (height <= 0) return false;
    // The battle window's layout is needed before its first battle (the main menu shows the same
    // stage), so it is made as soon as start-up has finished, hidden like every window not open.
    const GameState state = GameStateMgr::Instance().curState;
    if (state == GameState::None || (state == GameState::Loading && !framed_)) return false;
    const BattleWindow* window = BattleWindow::Instance();
    if (!window) return false;
    bottom = std::clamp(engine::NativeHost::Current().BannerHeight() / height, 0.0f, 1.0f);
    top = std::clamp(window->HudBottom() / height, 0.0f, 1.0f);
    return true;
}

void BattleFraming::LateUpdate() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    float bottom = 0, top = 1;
    if (!camera || !FreeArea(bottom, top)) return;
    const Framing target = Fit(restWorldToCamera_, base_.fieldOfView, camera->aspect(), bottom, top);
    if (!framed_) {
        current_ = target;
        framed_ = true;
    } else {
        const float t = 1 - std::exp(-engine::Time::unscaledDeltaTime() / kSettleSeconds);
        current_.fieldOfView += (target.fieldOfView - current_.fieldOfView) * t;
        current_.lensShift += (target.lensShift - current_.lensShift) * t;
        // The last hair of an ease is not worth a frame's redraw of a moving picture.
        if (std::fabs(target.fieldOfView - current_.fieldOfView) < 1e-3f &&
            std::fabs(target.lensShift - current_.lensShift) < 1e-5f)
            current_ = target;
    }
    camera->fieldOfView = current_.fieldOfView;
    camera->lensShift.y = current_.lensShift;
}
