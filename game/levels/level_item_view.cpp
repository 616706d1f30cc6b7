/*
 * Draws the level header: a row of stage markers, the level and stage captions and the gold
 * balance. LevelItemView::SetData reads the position from LevelMgr, makes markers as they are
 * first needed and passes each its kind and state; StageItemView turns these into sprite, colour
 * and check mark. Markers are kept for reuse and surplus ones are hidden. SetData also starts
 * listening for gold changes and ClearData stops it, so the two are called in pairs, and ClearData
 * must run before the header is destroyed because the registration holds its address.
 */
#include "game/levels/level_item_view.h"

#include "engine/base/enum_names.h"
#include "game/core/tool_mgr.h"
#include "game/economy/currency_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/anim_text.h"
#include "game/ui/util.h"

// StageItemView

StageItemView::StageItemView(engine::GameObject* go) : itemGO_(go) {
    imgIcon = go ? go->GetComponent<engine::Image>() : nullptr;
    // Without an object the marker stays empty; SetData and ClearData then skip what is missing.
    if (!go) return;
    engine::GameObject* check = engine::GameObject::Create("imgCheck", go->transform(), true);
    check->SetLayer(go->layer());
    check->rectTransform()->SetSizeDelta(engine::Vector2(kCheckSize));
    engine::Image& image = check->AddComponent<engine::Image>();
    // The check mark is decoration and should not catch taps meant for what lies under it.
    image.raycastTarget = false;
    ToolMgr::SetSprite(&image, "check", "UI", false);
    check->SetActive(false);
    imgCheck = check;
    // Hidden until SetData fills it, so a marker just made never shows the template's look.
    go->SetActive(false);
}

void StageItemView::SetData(bool isBoss, bool isVIP, StageState stageState) {
    // The reward sprite wins over the boss one when both flags are set.
    const char* sprite = isVIP ? "level_vip" : isBoss ? "level_boss" : "level_noraml";
    std::string color;
    // On a reward level the colour ignores the stage state; the check mark below still follows it.
    if (LevelMgr::Instance().IsVipLevel()) {
        color = colorVip;
    } else {
        switch (stageState) {
            case StageState::UnPass:
                color = colorUnPass;
                break;
            case StageState::Current:
                color = colorCurrent;
                break;
            case StageState::Pass:
                color = colorPass;
                break;
        }
    }
    ToolMgr::SetSprite(imgIcon.Get(), sprite, "UI", true);
    if (imgIcon) imgIcon->SetColor(ToolMgr::HexToColor(color));
    if (imgCheck) imgCheck->SetActive(stageState == StageState::Pass);
    if (itemGO_) itemGO_->SetActive(true);
}

void StageItemView::ClearData() {
    if (itemGO_) itemGO_->SetActive(false);
}

// LevelItemView

LevelItemView::LevelItemView(engine::GameObject* root) : itemGO_(root) {
    colorCurrent = "AF83FFFF";
    colorVip = "FF980BFF";
    if (engine::Transform* t = root ? root->transform()->Find("Level/levelRoot/item") : nullptr)
        itemPrefab = t->gameObject();
    // isRect is tested before the cast, since casting a plain Transform to RectTransform would be
    // undefined behaviour.
    if (engine::Transform* t = root ? root->transform()->Find("Level/levelRoot") : nullptr; t && t->isRect())
        transListParent = static_cast<engine::RectTransform*>(t);
    txtGold = Util::GetChildControl<AnimText>(root, "bgMoney/txtGold");
    txtStage = Util::GetChildControl<engine::Text>(root, "Level/txtStage");
    txtLevel = Util::GetChildControl<engine::Text>(root, "Level/txtLevel");
    if (engine::Transform* t = root ? root->transform()->Find("vip") : nullptr) vipGO = t->gameObject();
    btnMoney = Util::GetChildControl<engine::Button>(root, "bgMoney");
    // The template serves only as a source of values for NewMarker and is never shown as a marker
    // itself.
    if (itemPrefab) itemPrefab->SetActive(false);
    if (btnMoney) btnMoney->SetEnabled(false);
}

engine::GameObject* LevelItemView::NewMarker() const {
    // Markers are one picture each: a copy of the template's rectangle and image.
    const engine::GameObject* prefab = itemPrefab.Get();
    // Without a template the marker is a bare image named "item", so the row still gets its
    // markers. Only the template's own rectangle and image are copied, not its children or other
    // components; a new part on the template has to be copied here as well.
    engine::GameObject* go = engine::GameObject::Create(prefab ? prefab->name() : "item", transListParent.Get(), true);
    if (!prefab) {
        go->AddComponent<engine::Image>();
        return go;
    }
    go->SetLayer(prefab->layer());
    const engine::RectTransform* from = prefab->rectTransform();
    engine::RectTransform* to = go->rectTransform();
    to->SetAnchors(from->anchorMin, from->anchorMax);
    to->SetPivot(from->pivot);
    to->SetSizeDelta(from->sizeDelta);
    // Each marker gets the template's position, so nothing here spreads them along the row.
    to->SetAnchoredPosition(from->anchoredPosition);
    to->SetLocalScale(from->localScale());
    engine::Image& image = go->AddComponent<engine::Image>();
    if (const engine::Image* source = prefab->GetComponent<engine::Image>()) {
        // Starting values only: StageItemView::SetData sets the sprite and colour again for the
        // marker's kind and state.
        image.sprite = source->sprite;
        image.color = source->color;
        image.type = source->type;
        image.raycastTarget = source->raycastTarget;
        image.preserveAspect = source->preserveAspect;
    }
    return go;
}

void LevelItemView::SetData() {
    LevelMgr& levels = LevelMgr::Instance();
    const bool vipLevel = levels.IsVipLevel();
    if (txtStage) txtStage->gameObject()->SetActive(!vipLevel);
    const int stageCount = vipLevel ? LevelMgr::VIP_COUNT : LevelMgr::STAGE_COUNT;
    const bool isVIP = levels.CurLevel() % LevelMgr::LEVEL_VIP == 0;
    const int current = levels.StageLevel();
    // Makes markers only up to the number needed. On a normal level at stage index 2, markers 0
    // and 1 are passed, 2 is current, 3 and 4 are to come, and the fifth, i = 4, is the boss.
    for (int i = 0; i < stageCount; ++i) {
        if (static_cast<int>(itemProxyList.size()) <= i)
            itemProxyList.push_back(std::make_unique<StageItemView>(NewMarker()));
        const StageState state = i < current    ? StageState::Pass
                                 : i == current ? StageState::Current
                                                : StageState::UnPass;
        itemProxyList[static_cast<std::size_t>(i)]->SetData((i + 1) % LevelMgr::BOSS_STAGE == 0, isVIP, state);
    }
    // Markers left over from a longer level are hidden, not removed: going from a normal level to
    // a reward level hides four of the five, and the next normal level shows them again.
    for (std::size_t i = static_cast<std::size_t>(stageCount); i < itemProxyList.size(); ++i)
        itemProxyList[i]->ClearData();

    if (txtGold) txtGold->SetTarget(CurrencyMgr::Instance().CurrentGold());
    if (!vipLevel) {
        if (vipGO) vipGO->SetActive(false);
        if (txtLevel) {
            // StageLevel counts from 0 and the caption from 1. At level 4, stage index 1, txtLevel
            // reads "阶段 2" and txtStage "关卡 4".
            txtLevel->SetText("阶段 " + std::to_string(current + 1));
            txtLevel->SetColor(ToolMgr::HexToColor(colorCurrent));
        }
    } else {
        if (txtLevel) {
            txtLevel->SetText("奖励关卡");
            txtLevel->SetColor(ToolMgr::HexToColor(colorVip));
        }
        if (vipGO) vipGO->SetActive(true);
    }
    // Set on a reward level too, although txtStage is hidden there.
    if (txtStage) txtStage->SetText("关卡 " + std::to_string(levels.CurLevel()));
    Send::RegisterMsg(SendType::GoldChange, {this, &LevelItemView::OnGoldChange});
    if (btnMoney) btnMoney->onClick.AddListener(this, &LevelItemView::OnBtnMoneyClick);
}

// Undoes only the two registrations; the markers and captions keep their last look until the next
// SetData.
void LevelItemView::ClearData() {
    Send::UnregisterMsg(SendType::GoldChange, {this, &LevelItemView::OnGoldChange});
    if (btnMoney) btnMoney->onClick.RemoveListener(this, &LevelItemView::OnBtnMoneyClick);
}

void LevelItemView::OnGoldChange(const MsgArgs&) {
    // The balance is read from its owner; the payload is only the occasion.
    if (txtGold) txtGold->SetTarget(CurrencyMgr::Instance().CurrentGold());
}
