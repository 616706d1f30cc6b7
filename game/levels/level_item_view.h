// The level header at the top of the main and battle windows: the level number, one marker per
// stage of the current level (passed ones checked, current, still to come; the fifth a boss, a
// reward level's one marker in gold) and the gold balance, which counts to each new amount while
// shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/send.h"

class AnimText;

enum class StageState : int { Pass = 0, Current = 1, UnPass = 2 };

/// One stage marker of the header.
class StageItemView {
public:
    /// Side of the check mark on a passed marker, canvas units.
    static constexpr float kCheckSize = 40;

    /// Takes the marker's image, gives it a hidden check mark and hides it.
    explicit StageItemView(engine::GameObject* go);

    engine::GameObject* ItemGO() const { return itemGO_.Get(); }
    /// Sprite by kind (reward, boss, normal), colour by state; shown at the sprite's size.
    void SetData(bool isBoss, bool isVIP, StageState stageState);
    void ClearData();

    engine::Ref<engine::Image> imgIcon;
    /// The check mark over a passed stage: its pass colour alone reads as greyed out.
    engine::Ref<engine::GameObject> imgCheck;
    std::string colorCurrent = "AF83FFFF";
    std::string colorUnPass = "FFFFFFFF";
    std::string colorPass = "80719CFF";
    std::string colorVip = "FF980BFF";

private:
    engine::Ref<engine::GameObject> itemGO_;
};

/// The header bound to its subtree ("Root/StageRoot" of a window).
class LevelItemView {
public:
    /// Finds the controls, hides the marker template and disables the gold button.
    explicit LevelItemView(engine::GameObject* root);

    engine::GameObject* ItemGO() const { return itemGO_.Get(); }
    engine::Transform* Trans() const { return itemGO_ ? itemGO_->transform() : nullptr; }

    /// Shows the current level and stage and the gold, and starts following gold changes.
    void SetData();
    /// Stops following gold changes.
    void ClearData();
    void OnGoldChange(const MsgArgs& args);
    void OnBtnMoneyClick() {}

    engine::Ref<engine::GameObject> itemPrefab;          ///< "Level/levelRoot/item", kept hidden
    engine::Ref<engine::RectTransform> transListParent;  ///< "Level/levelRoot"
    std::vector<std::unique_ptr<StageItemView>> itemProxyList;
    engine::Ref<AnimText> txtGold;       ///< "bgMoney/txtGold"
    engine::Ref<engine::Text> txtStage;  ///< "Level/txtStage": the level number
    engine::Ref<engine::Text> txtLevel;  ///< "Level/txtLevel": the stage caption
    std::string colorCurrent;
    std::string colorVip;
    engine::Ref<engine::GameObject> vipGO;  ///< "vip": the reward-level badge
    engine::Ref<engine::Button> btnMoney;   ///< "bgMoney"

private:
    /// A new marker made like the template, under the marker row.
    engine::GameObject* NewMarker() const;

    engine::Ref<engine::GameObject> itemGO_;
};
