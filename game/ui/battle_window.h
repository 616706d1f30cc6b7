// BattleWindow: the screen over a running battle. Its full-screen touch area turns the finger
// into CtrlDown / CtrlDrag / CtrlUp (each carrying a copy of the pointer event); the aim marker
// follows SyncFocus; the progress bar and its percentage follow the doll's fill; the stage header
// shows the level; pause, settings and shop open their windows.
#pragma once

#include <memory>

#include "engine/anim/tween.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/send.h"
#include "game/levels/level_item_view.h"
#include "game/ui/base_window.h"

class AnimText;

class BattleWindow : public BaseWindowWrapper<BattleWindow> {
public:
    static constexpr float kFillTime = 0.2f;  ///< seconds the progress bar takes to a new value
    static constexpr float kMoveTime = 0.1f;  ///< seconds of a smooth aim-marker move

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnBtnRestryClick();
    void OnBtnSettingClick();
    void OnBtnStoreClick();
    void OnPointDown(engine::PointerEventData& data);
    void OnPointUp(engine::PointerEventData& data);
    void OnDrag(engine::PointerEventData& data);
    void OnLevelFillChange(const MsgArgs& args);
    /// [0] world point (3-vector), [1] bool: move there by a short tween instead of at once.
    void OnSyncFocus(const MsgArgs& args);
    void OnHideFocus(const MsgArgs& args);

    /// The doll's pass fill, 0 without a doll (or without balls).
    static float Progress();
    /// The lowest edge on screen (pixels from the bottom) of the heads-up controls: the stage
    /// header, the progress bar and the buttons, that is everything on Root but the touch area
    /// and the aim marker. The screen's top edge when none is shown.
    float HudBottom() const;

    engine::Ref<engine::EventTrigger> imgCtrl;    ///< "Root/imgCtrl": the touch area
    engine::Ref<engine::RectTransform> focuesRT;  ///< "Root/imgTarget": the aim marker, anchored lower left
    engine::Tween moveTW;
    std::unique_ptr<LevelItemView> levelItemView;  ///< on "Root/StageRoot"
    engine::Ref<engine::Button> btnRetry;          ///< "Root/btnRetry": pause
    engine::Ref<engine::Button> btnSetting;        ///< "Root/btnSetting"
    engine::Ref<engine::Image> imgFill;            ///< "Root/fillBg/imgFill"
    engine::Ref<AnimText> txtFill;                 ///< "Root/fillBg/txtFill"
    engine::Tween fillTW;
    engine::Ref<engine::Button> btnStore;  ///< "Root/btnStore"

private:
    void ShowFocus(bool show);
};
