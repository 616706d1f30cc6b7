// The level-choice window: every stage of the normal levels as a scrolling grid of pictures,
// up to the furthest point reached plus 49 more. Stages reached can be replayed by a tap; later
// ones show their number on a locked cover. Only the visible cells exist, refilled as they
// scroll into view.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/ui/circular_scroll.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ui/base_window.h"

enum class LevelChooseState : int { Unlock = 0, Lock = 1, Current = 2 };

/// One cell of the list.
class LevelChooseItemView : public engine::Behaviour {
public:
    bool wantsUpdate() const override { return false; }

    engine::GameObject* ItemGO() const { return itemGO_.Get(); }
    engine::Transform* Trans() const { return itemGO_ ? itemGO_->transform() : nullptr; }
    LevelChooseState chooseState() const { return chooseState_; }
    void SetChooseState(LevelChooseState state) { chooseState_ = state; }

    /// Keeps the cell; the first time, finds its controls and binds its button.
    void Init(engine::GameObject* cell);
    /// Fills the cell for the 1-based position id of the list of normal-level stages.
    void SetData(int id);
    /// Sends ChooseLevel for the cell's level and stage (from 1); nothing before the first fill.
    void OnBtnClick();
    void ClearData();

    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> imgRole;        ///< "imgRole": the stage's picture
    engine::Ref<engine::GameObject> lockGO;    ///< "imgDark": the locked cover
    engine::Ref<engine::GameObject> chooseGO;  ///< "imgChoose": the current-stage frame
    std::string chooseLevel;                   ///< the cell's level code; empty before the first fill
    int level = 1;
    int stageLevel = 1;                 ///< from 1
    engine::Ref<engine::Text> txtTest;  ///< "test": id : level-stage
    engine::Ref<engine::Text> txtLock;  ///< "imgDark/txtLock": the cell's number
    engine::Ref<engine::Text> txtNum;   ///< "txtNum": the cell's number on a playable cell

private:
    engine::Ref<engine::GameObject> itemGO_;
    LevelChooseState chooseState_ = LevelChooseState::Lock;
};

class LevelChooseWindow : public BaseWindowWrapper<LevelChooseWindow> {
public:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnBtnCloseClick();
    /// The list's fill action for a cell that comes into view.
    void ScrollCallBack(engine::GameObject* cell, int id);

    int showCount = 30;                                  ///< cells in the list
    engine::Ref<engine::CircularScroll> circularScroll;  ///< "Root/SR"
    engine::Ref<engine::Button> btnClose;                ///< "Root/btnClose"
};
