// The game-over windows. GameOverWindow pays a won level's gold: the plain reward, or the reward
// times the multiplier under a swinging arrow for a rewarded advertisement (the very first one
// is free). Leaving restarts play with the next level, or offers the reward level after every
// third level. VipGameOverWindow is the same after a reward level, and always restarts.
// WeaponChooseItemView is one entry of the strip of cheapest gold weapons.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/send.h"
#include "game/ui/anim_text.h"
#include "game/ui/base_window.h"

class ShopItemInfo;

class WeaponChooseItemView {
public:
    static constexpr const char* colorLock = "DB37A5FF";
    static constexpr const char* colorUnlock = "FFFFFFFF";

    explicit WeaponChooseItemView(engine::GameObject* go);

    engine::GameObject* ItemGO() const { return itemGO_.Get(); }
    void SetData(ShopItemInfo* item);
    void Refresh();
    void ClearData();
    void OnBtnBuyClick();

    ShopItemInfo* shopItemInfo = nullptr;
    engine::Ref<engine::Image> imgGun;          ///< "imgGun"
    engine::Ref<engine::Image> imgBuy;          ///< the picture of "btnBuy"
    engine::Ref<engine::GameObject> imgChoose;  ///< "btnBuy/imgChoose"
    engine::Ref<engine::Text> txtName;          ///< "txtName"
    engine::Ref<engine::Text> txtCost;          ///< "btnBuy/buy/txtCost"
    engine::Ref<engine::GameObject> txtEquip;   ///< "btnBuy/txtEquip"
    engine::Ref<engine::Button> btnBuy;         ///< "btnBuy"
    engine::Ref<engine::GameObject> moneyGO;    ///< "btnBuy/buy"

private:
    engine::Ref<engine::GameObject> itemGO_;
};

class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
public:
    static constexpr float kSwingSpeed = 55;  ///< degrees per second
    /// The arrow turns back this many degrees either side of upright.
    static constexpr float kSwingLimit = 36;
    /// One zone of the reward dial: below limit degrees either side of upright (and past the zone
    /// before it) the advertisement pays multiplier times the reward; a limit belongs to the next zone.
    struct DialZone {
        float limit;
        int multiplier;
    };
    /// The zones from upright outwards: the ×5 zone is the narrowest, so the best reward takes a
    /// well-timed tap on the swinging arrow. The dial's picture (assets/art/ui/dial.svg) is drawn
    /// to these limits.
    static constexpr std::array<DialZone, 3> kDialZones{{{7.5f, 5}, {18.5f, 4}, {29.5f, 3}}};
    /// The multiplier from the last zone's limit out to the end of the swing.
    static constexpr int kDialEdgeMultiplier = 2;
    /// The multiplier for an absolute arrow angle, by the dial's zones.
    static int DialMultiplier(float absAngle);

    bool wantsUpdate() const override { return true; }
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;
    void Update() override;

    virtual void OnBtnStoreClick();
    virtual void Restart(bool showInter);

    void SetReward(bool reward);
    void SetWeaponSelect(bool isShow);
    void InitList();
    void UpdateArrow();
    void ShowInter();
    void RewardAD(const std::string& msg);

    void OnBtnAdClick();
    void OnBtnReStartClick();
    void OnBtnContinueClick();
    void OnBtnStore() { OnBtnStoreClick(); }
    void OnGoldChangeMsg(const MsgArgs& args);
    void OnRefreshWeaponView(const MsgArgs& args);

    engine::Ref<AnimText> txtGold;                    ///< "Root/bgGold/txtGold"
    engine::Ref<engine::Text> txtADMul;               ///< "Root/RewardRoot/adRoot/btnAD/txtADMul"
    engine::Ref<engine::Text> txtAddGold;             ///< "Root/RewardRoot/btnRestart/txtAddGold"
    engine::Ref<engine::Text> txtContinueGold;        ///< "Root/RewardRoot/btnContinue/txtAddGold"
    engine::Ref<engine::Button> btnContinue;          ///< "Root/RewardRoot/btnContinue"
    engine::Ref<engine::Button> btnAD;                ///< "Root/RewardRoot/adRoot/btnAD"
    engine::Ref<engine::Button> btnStore;             ///< "Root/btnStore"
    engine::Ref<engine::Button> btnRestart;           ///< "Root/RewardRoot/btnRestart"
    engine::Ref<engine::Image> imgLight;              ///< "Root/RewardRoot/adRoot/imgLight"
    engine::Ref<engine::RectTransform> imgADRT;       ///< "Root/RewardRoot/adRoot/btnAD/Image"
    engine::Ref<engine::RectTransform> txtADRT;       ///< "Root/RewardRoot/adRoot/btnAD/txtADMul"
    engine::Ref<engine::RectTransform> arrowRT;       ///< "Root/RewardRoot/arrow"
    engine::Ref<engine::RectTransform> arRootRT;      ///< "Root/RewardRoot/adRoot"
    engine::Ref<engine::RectTransform> rewardRootRT;  ///< "Root/RewardRoot"
    engine::Ref<engine::GameObject> weaponSelectGO;   ///< "Root/WeaponSelect"
    engine::Ref<engine::GameObject> itemPrefab;       ///< "Root/WeaponSelect/weaponRoot/item"
    engine::Ref<engine::Transform> transListParent;   ///< "Root/WeaponSelect/weaponRoot"
    float rewardHideY = 300;
    float rewardShowY = 0;
    float curAngle = 0;
    int dir = 1;
    int rewardMul = 1;
    bool showArrowAnim = true;
    std::vector<std::unique_ptr<WeaponChooseItemView>> itemProxyList;
    /// The zones' limits, then the swing limit.
    std::array<float, 4> arrowList{kDialZones[0].limit, kDialZones[1].limit, kDialZones[2].limit, kSwingLimit};

protected:
    /// The template this window was made from ("ui/Win_GameOverWindow").
    std::string TemplatePath() const { return "ui/Win_" + ClassName(); }
};

class VipGameOverWindow : public GameOverWindow {
public:
    void OnBtnStoreClick() override;
    void Restart(bool showInter) override;
};
