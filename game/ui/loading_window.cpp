/*
 * Drives a loading bar from frame time and holds callbacks until the window has closed. OnPreOpen
 * zeroes the bar and empties the queue, Update advances the fill while the window runs, and
 * OnClose runs what AfterHidden stored.
 */
#include "game/ui/loading_window.h"

#include "engine/base/math.h"
#include "engine/base/time.h"
#include "game/ui/util.h"

void LoadingWindow::InitCtrl() {
    imgFill = Util::GetChildControl<engine::Image>(this, "Root/bg/fillBg/fill");
}

void LoadingWindow::OnPreOpen() {
    fill = 0;
    if (imgFill) imgFill->SetFillAmount(0);
    afterHidden_.clear();
}

void LoadingWindow::OnClose() {
    BaseWindow::OnClose();
    // A copy: what runs may open the loading screen again.
    const std::vector<std::function<void()>> waiting = std::move(afterHidden_);
    afterHidden_.clear();
    // Work queued by one of these calls lands in the emptied member and waits for the next close.
    for (const auto& fn : waiting) fn();
}

void LoadingWindow::AfterHidden(std::function<void()> fn) {
    if (!gameObject()->activeSelf()) {
        fn();
        return;
    }
    afterHidden_.push_back(std::move(fn));
}

void LoadingWindow::InitMsg() {
    Send::RegisterMsg(SendType::LoadingProgress, {this, &LoadingWindow::OnLoadingProgress});
}

void LoadingWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::LoadingProgress, {this, &LoadingWindow::OnLoadingProgress});
}

void LoadingWindow::OnLoadingProgress(const MsgArgs&) {}

void LoadingWindow::Update() {
    const float dt = engine::Time::deltaTime();
    if (fill < 0.6f) {
        // In double, 0.9f is just below 0.9, so a fill of exactly 0.9f still takes one step.
        fill += dt;
    } else if (static_cast<double>(fill) < 0.9) {
        fill += dt * 0.5f;
    } else {
        return;
    }
    // A long frame can push fill past 1; only the drawn amount is clamped.
    if (imgFill) imgFill->SetFillAmount(engine::math::Clamp01(fill));
}
