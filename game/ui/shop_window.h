// ShopWindow: every weapon of the shop with its picture and state (in use, usable, on trial, or
// locked with its gold price, advertisement mark or level lock); a tap uses or unlocks it. Closing
// returns to the screen the battle state calls for. ShopItemView is one entry of the list.
#pragma once

#include <memory>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "game/core/send.h"
#include "game/ui/anim_text.h"
#include "game/ui/base_window.h"

class ShopItemInfo;

class ShopItemView {
public:
    static constexpr const char* colorLock = "DB37A5FF";
    static constexpr const char* colorUnlock = "FFFFFFFF";

    explicit ShopItemView(engine::GameObject* go);

    void SetData(ShopItemInfo* item);
    void Refresh();
    void ClearData();
    void OnClick();

    engine::Ref<engine::GameObject> itemGo;
    ShopItemInfo* itemInfo = nullptr;
    engine::Ref<engine::Button> btnClick;
    engine::Ref<engine::Text> txtCost;          ///< "imgDark/imgMoney/txtCost"
    engine::Ref<engine::Text> txtLevel;         ///< "imgDark/txtLevel"
    engine::Ref<engine::Text> txtUnlockLevel;   ///< "imgDark/txtUnlockLevel": the level a level entry unlocks on
    engine::Ref<engine::GameObject> imgChoose;  ///< "imgChoose"
    engine::Ref<engine::Image> imgGun;          ///< "imgGun"
    engine::Ref<engine::GameObject> imgMoney;   ///< "imgDark/imgMoney"
    engine::Ref<engine::GameObject> imgTry;     ///< "imgTry"
    engine::Ref<engine::GameObject> imgAD;      ///< "imgAD"
    engine::Ref<engine::GameObject> imgADBG;    ///< "imgADBG"
    engine::Ref<engine::GameObject> drakGO;     ///< "imgDark"
};

class ShopWindow : public BaseWindowWrapper<ShopWindow> {
public:
    static constexpr float kScrollAgainSeconds = 0.25f;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void InitList();
    void RefreshList();
    void OnCloseClick();

    std::vector<std::unique_ptr<ShopItemView>> itemProxyList;
    engine::Ref<engine::GameObject> itemPrefab;      ///< "Root/BGRoot/BG/SR/content/item"
    engine::Ref<engine::Transform> transListParent;  ///< "Root/BGRoot/BG/SR/content"
    engine::Ref<engine::ScrollRect> sr;              ///< "Root/BGRoot/BG/SR"
    engine::Ref<engine::Button> btnClose;            ///< "Root/BGRoot/btnClose"
    engine::Ref<AnimText> txtGold;                   ///< "Root/bgMoney/txtGold"

private:
    void OnRefreshWeaponView(const MsgArgs& args);
    void OnGoldChange(const MsgArgs& args);
    void OnLevelChange(const MsgArgs& args);
    void ScrollTop();
    engine::Routine CoScrollTop();
};
