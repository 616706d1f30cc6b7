// LoadingWindow: the loading screen. Its bar runs on its own clock, not on the loading work:
// a full second's worth of frame time reaches 60 %, half speed after that, and it rests at
// about 90 % until the window closes; every open starts it again from 0.
#pragma once

#include "engine/ui/graphic.h"
#include "game/core/send.h"
#include "game/ui/base_window.h"

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
public:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    void Update() override;
    bool wantsUpdate() const override { return true; }

    /// The load progress message; the bar keeps its own schedule, so the value is not used.
    void OnLoadingProgress(const MsgArgs& args);

    float fill = 0;                      ///< shown progress, 0 to about 0.9
    engine::Ref<engine::Image> imgFill;  ///< "Root/bg/fillBg/fill"
};
