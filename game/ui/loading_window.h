// LoadingWindow: the loading screen. Its bar runs on its own clock, not on the loading work:
// a full second's worth of frame time reaches 60 %, half speed after that, and it rests at
// about 90 % until the window closes; every open starts it again from 0. What must not show
// over the fading screen (a pop-up) waits for it to be gone (AfterHidden).
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/graphic.h"
#include "game/core/send.h"
#include "game/ui/base_window.h"

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
public:
    void InitCtrl() override;
    void OnPreOpen() override;
    /// Hidden at the end of the fade: what waited for it runs now.
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;
    void Update() override;
    bool wantsUpdate() const override { return true; }

    /// The load progress message; the bar keeps its own schedule, so the value is not used.
    void OnLoadingProgress(const MsgArgs& args);

    /// Runs fn once the loading screen is no longer shown: at once when it is hidden, else when
    /// its close animation has ended. Opening the screen again drops what was still waiting.
    void AfterHidden(std::function<void()> fn);

    float fill = 0;                      ///< shown progress, 0 to about 0.9
    engine::Ref<engine::Image> imgFill;  ///< "Root/bg/fillBg/fill"

private:
    std::vector<std::function<void()>> afterHidden_;
};
