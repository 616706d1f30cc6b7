// The three offers made for a rewarded advertisement: NewWeaponWindow (a newly earned weapon,
// unlocked whichever button ends it), TryWeaponWindow (a locked weapon free for the coming
// stage) and VipEnterWindow (entry to the reward level, with its doll shown in front of the
// camera while the offer is open, growing and shrinking with the window's animations).
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/levels/level_code.h"
#include "game/ui/anim_text.h"
#include "game/ui/base_window.h"

class NewWeaponWindow : public BaseWindowWrapper<NewWeaponWindow> {
public:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    /// The offered weapon; called after the window has opened.
    void SetData(int weaponID);
    /// The advertisement block when isAD, else the free get button.
    void ShowBtn(bool isAD);
    void OnBtnADClick();
    void OnBtnSkipClick();
    void OnBtnGetClick();
    void Rewad(const std::string& msg);
    /// Back to the main menu; the offer is used up.
    void Close();

    engine::Ref<engine::Button> btnAD;    ///< "Root/bgBlack/ADRoot/btnAD"
    engine::Ref<engine::Text> txtTitle;   ///< "Root/bgBlack/txtTitle"
    engine::Ref<engine::Button> btnSkip;  ///< "Root/bgBlack/ADRoot/btnSkip"
    engine::Ref<engine::Button> btnGet;   ///< "Root/bgBlack/GetRoot/btnGet"
    engine::Ref<engine::Image> imgGun;    ///< "Root/bgBlack/imgGun"
    int WeaponID = 0;
    engine::Ref<engine::GameObject> adRoot;   ///< "Root/bgBlack/ADRoot"
    engine::Ref<engine::GameObject> getRoot;  ///< "Root/bgBlack/GetRoot"
};

class TryWeaponWindow : public BaseWindowWrapper<TryWeaponWindow> {
public:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void SetData(int weaponID);
    void OnBtnADClick();
    void OnBtnSkipClick();
    void Rewad(const std::string& msg);
    void Close();

    engine::Ref<engine::Button> btnAD;    ///< "Root/bgBlack/btnAD"
    engine::Ref<engine::Text> txtTitle;   ///< "Root/bgBlack/txtTitle"
    engine::Ref<engine::Button> btnSkip;  ///< "Root/bgBlack/btnSkip"
    engine::Ref<engine::Image> imgGun;    ///< "Root/bgBlack/imgGun"
    int WeaponID = 0;
};

class VipEnterWindow : public BaseWindowWrapper<VipEnterWindow> {
public:
    /// The preview shown when the reward level's layout has none: the first VIP level's doll.
    static constexpr int kFallbackDoll = levels::LevelCode(levels::kVipEvery, 0);
    /// The preview doll stands this many metres in front of the main camera, turned to face it,
    /// filling this share of the doll spot's height.
    static constexpr float kPreviewDistance = 3.2f;
    static constexpr float kPreviewTurn = -18;
    static constexpr float kPreviewFill = 0.9f;
    /// Below this scale of the window (early in its open animation, late in its close) the
    /// preview is not drawn.
    static constexpr float kPreviewMinScale = 0.02f;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnApplicationQuit() override;
    bool wantsLateUpdate() const override { return true; }
    /// After the tweens of the frame: the preview follows the window's scale.
    void LateUpdate() override;

    /// Loads and shows the reward level's doll.
    void CreateDoll();
    void OnBtnADClick();
    void OnBtnSkipClick();
    void Rewad(const std::string& msg);

    engine::Ref<engine::Button> btnAD;             ///< "Root/bgBlack/btnAD"
    engine::Ref<engine::Button> btnSkip;           ///< "Root/bgBlack/btnSkip"
    engine::Ref<AnimText> txtGold;                 ///< "Root/bgBlack/txtReward", head "+"
    engine::Ref<engine::RectTransform> charPoint;  ///< "Root/bgBlack/txtReward/charPoint"
    engine::Ref<engine::GameObject> itemGO;        ///< the doll preview, while shown
    /// The anchor in the 3D scene under which the preview stands (the UI draws no 3D).
    engine::Ref<engine::GameObject> previewAnchor;

private:
    /// Places the preview anchor in front of the camera, where charPoint shows on screen.
    void PlacePreview();
    /// Scales the preview anchor with the window and keeps it on charPoint; hidden while the
    /// window is too small to show it.
    void FollowWindow();
    /// Scales and centres the doll (made for canvas units) on the spot, on the default layer.
    void FitPreview(engine::GameObject& doll);
};
