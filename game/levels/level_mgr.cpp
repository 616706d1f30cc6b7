// Level progression: stored position, stage advance, layout and background choice, rewards.
#include "game/levels/level_mgr.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/material.h"
#include "engine/render/renderer_component.h"
#include "engine/render/texture.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_asset_mgr.h"
#include "game/core/local_save.h"
#include "game/core/object_pool.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/settings_mgr.h"

namespace {

// The picture files of the material at path, started decoding.
void PrefetchMaterial(const std::string& path) {
    // Best effort: a missing file, broken JSON or a material without a texture path ends the
    // prefetch quietly, and nothing is reported.
    const auto file = engine::Resources::Resolve<engine::Material>(path);
    if (!file) return;
    // The last argument turns off exceptions: text that does not parse, the empty string included,
    // gives a discarded value, which fails the is_object test below.
    const nlohmann::json m = nlohmann::json::parse(engine::ReadFileText(*file).value_or(""), nullptr, false);
    if (!m.is_object() || !m.contains("mainTexture") || !m["mainTexture"].is_string()) return;
    if (const auto picture = engine::Resources::Resolve<engine::Texture>(m["mainTexture"].get<std::string>()))
        engine::Texture::Prefetch(picture->string());
}

// Every "material" and "materials" entry of a template tree.
void ForEachMaterial(const nlohmann::json& node, const std::function<void(const std::string&)>& visit) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "material" && value.is_string()) visit(value.get<std::string>());
            if (key == "materials" && value.is_array())
                for (const auto& m : value)
                    if (m.is_string()) visit(m.get<std::string>());
            // Descends into each value, so materials are found at whatever depth the template
            // nests them. Strings and numbers end the recursion, and a path used twice is visited
            // twice.
            ForEachMaterial(value, visit);
        }
    } else if (node.is_array()) {
        for (const auto& child : node) ForEachMaterial(child, visit);
    }
}

}  // namespace

void LevelMgr::PrefetchScenery() {
    // The scenery's own materials, then every backdrop CreateLevel may draw.
    if (const auto env = LocalAssetMgr::Instance().Load_Prefab("Env/Env", false))
        ForEachMaterial(env->root(), PrefetchMaterial);
    // Runs up to MAX_MAT itself: CreateLevel's draw stops at MAX_MAT - 1, but a repeat of that one
    // moves on to MAX_MAT.
    for (int m = 1; m <= MAX_MAT; ++m) PrefetchMaterial(engine::Format("Materials/bg{0}", m));
}

// Restores the stored position and builds the first level. The order matters: the position is read
// and corrected first, the layout lists are filled before RandomSet draws from them, and
// CreateLevel comes last because it needs the backdrop object and announces the layout RandomSet
// chose.
void LevelMgr::Init() {
    m_curLevel = LocalSave::GetInt(LEVEL, 1);
    m_stageLevel = LocalSave::GetInt(STAGE_LEVEL, 0);
    m_unlockLevel = LocalSave::GetInt(UNLOCK_LEVEL, 1);
    m_unlockStageLevel = LocalSave::GetInt(UNLOCK_STAGE_LEVEL, 0);
    m_lastVip = LocalSave::GetInt(LAST_VIP, 0);
    m_isFirstReward = LocalSave::GetBool(FIRST_REWARD, true);
    m_isShowNewWeapon = LocalSave::GetBool(SHOW_NEW_WEAPON, false);
    m_isShowTryWeapon = LocalSave::GetBool(SHOW_TRY_WEAPON, false);
    m_isGreenScreen = LocalSave::GetBool(GREEN_SCREEN, false);
    // A store edited by hand may put a VIP level, which has one stage, at a later stage: no doll
    // exists for that.
    if (const int stages = IsVipLevel() ? VIP_COUNT : STAGE_COUNT; m_stageLevel >= stages) {
        engine::Log::Warning("store: level {} has {} stage(s), so not stage index {}; its last stage is played",
                             m_curLevel, stages, m_stageLevel);
        // Changes the field only; the store keeps its old value until the next SetStageLevel. A
        // one-stage level stored with stage index 3 is played at index 0.
        m_stageLevel = stages - 1;
    }
    InitMsg();

    engine::GameObject* env = ObjectPool::Instance().Get("Env", "Env", false);
    envGO = env;
    if (env) {
        engine::Transform* bg = env->transform()->Find("bg");
        engine::Transform* green = env->transform()->Find("bgGreen");
        bgGO = bg ? bg->gameObject() : nullptr;
        greenGO = green ? green->gameObject() : nullptr;
    }
    ShowBackground();

    // A store with a position but no furthest point starts from the defaults 1 and 0, and this
    // raises them to the position.
    SetUnlockLevel();
    InitLevel();
    RandomSet();
    CreateLevel(true);
}

const std::vector<std::pair<SendType, LevelMgr::Handler>>& LevelMgr::Handlers() {
    // InitMsg and ClearMsg both walk this one table, so a handler added here is registered and
    // unregistered alike.
    static const std::vector<std::pair<SendType, Handler>> handlers = {
        {SendType::DisableNewWeaponState, &LevelMgr::OnDisableNewWeaponState},
        {SendType::DisableTryWeaponState, &LevelMgr::OnDisableTryWeaponState},
        {SendType::GreenScreenClick, &LevelMgr::OnGreenScreenClick},
        {SendType::AddOverAdReward, &LevelMgr::OnAddOverAdReward},
        {SendType::AddOverReward, &LevelMgr::OnAddOverReward},
        {SendType::ClearComplete, &LevelMgr::OnClearComplete},
        {SendType::SkipVipLevel, &LevelMgr::OnSkipVipLevel},
        {SendType::RestartGame, &LevelMgr::OnRestartGame},
        {SendType::ChangeLevel, &LevelMgr::OnChangeLevel},
        {SendType::ChooseLevel, &LevelMgr::OnChooseLevel},
        {SendType::AddLevel, &LevelMgr::OnAddLevel},
        {SendType::GameWin, &LevelMgr::OnGameWin},
    };
    return handlers;
}

void LevelMgr::InitMsg() {
    for (const auto& [type, handler] : Handlers()) Send::RegisterMsg(type, {this, handler});
}

void LevelMgr::ClearMsg() {
    for (const auto& [type, handler] : Handlers()) Send::UnregisterMsg(type, {this, handler});
}

void LevelMgr::InitLevel() {
    // Cleared first so that a second call does not double the entries. With 39 layouts and every
    // third one VIP, vipList gets 13 entries.
    vipList.clear();
    normalList.clear();
    for (int i = 1; i <= levels::kVipLayoutCount; ++i) vipList.push_back(LEVEL_VIP * i);
    for (int level = 1; level < MAX_LEVEL; ++level)
        if (level % LEVEL_VIP != 0) normalList.push_back(level);
}

// The furthest point only moves forward. With level 5, stage index 2 reached, replaying level 4
// changes nothing, and level 5 counts again only from stage index 3. On a higher level both values
// are taken over, since the old stage belongs to the old level.
void LevelMgr::SetUnlockLevel() {
    if (m_unlockLevel < m_curLevel) {
        SetUnlockLevel(m_curLevel);
        SetUnlockStageLevel(m_stageLevel);
    } else if (m_unlockLevel == m_curLevel && m_unlockStageLevel < m_stageLevel) {
        SetUnlockStageLevel(m_stageLevel);
    }
}

int LevelMgr::DrawFrom(const std::vector<int>& list, int fallback) {
    if (list.empty()) return fallback;
    // The upper bound of Range is exclusive, so the draw is a valid index. An empty list returns
    // the fallback without drawing.
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// Chooses the layout of the current level and stage; to be called after either changes and before
// CreateLevel. The seed is their sum, so a normal stage draws the same layout each time, and
// GetCreateLevel, using the same seed and the same first draw, shows the matching picture. A VIP
// draw also depends on m_lastVip.
void LevelMgr::RandomSet() {
    engine::Random::InitState(static_cast<std::uint32_t>(m_stageLevel + m_curLevel));
    if (m_curLevel <= MAX_LEVEL) {
        SetCurCreateLevel(m_curLevel);
        // Remembered here too, so the first VIP level past MAX_LEVEL already has a layout to
        // avoid.
        if (m_curLevel % LEVEL_VIP == 0) SetLastVip(m_curLevel);
    } else if (m_curLevel % LEVEL_VIP != 0) {
        SetCurCreateLevel(DrawFrom(normalList, 1));
    } else {
        // A VIP level avoids the VIP layout used last, within six draws; the sixth stands.
        int draw = DrawFrom(vipList, LEVEL_VIP);
        for (int retry = 0; retry < 5 && draw == m_lastVip; ++retry) draw = DrawFrom(vipList, LEVEL_VIP);
        SetCurCreateLevel(draw);
        SetLastVip(draw);
    }
}

// Dresses the scene and announces the level; it does not choose the layout, which RandomSet has
// already set. isInit is true for the first level after start and only travels with the message.
void LevelMgr::CreateLevel(bool isInit) {
    engine::Resources::UnloadUnusedAssets();

    // Never the same background twice in a row: a repeated draw moves on to the next material.
    int m = engine::Random::Range(1, MAX_MAT);
    if (m == lastMatIndex) m = m + 1 > MAX_MAT ? 1 : m + 1;
    lastMatIndex = m;
    SettingsMgr::Instance()->PlaySound(BackdropMusic(m), true);  // each family of backdrops has its tune
    // The clip is held so that it stays loaded across the UnloadUnusedAssets call of later levels.
    // Nothing is loaded while music is off; the clip is then fetched when the same backdrop comes
    // up with music on.
    if (SettingsMgr::Instance()->OpenMusic() && !keptTunes_.count(m))
        keptTunes_[m] = engine::Resources::Load<engine::AudioClip>(std::string(LocalAssetMgr::basic_music) +
                                                                   engine::ToString(BackdropMusic(m)));
    if (engine::GameObject* bg = bgGO.Get()) {
        if (auto* mr = bg->GetComponent<engine::RendererComponent>()) {
            auto material = ObjectPool::Instance().GetObj<engine::Material>("Materials", engine::Format("bg{0}", m));
            // Kept before the move below, which leaves material empty. If no material was found,
            // the backdrop keeps its previous one.
            if (material) keptBackdrops_[m] = material;
            if (material) mr->SetSharedMaterial(std::move(material));
        }
    }

    Send::SendMsg(SendType::LevelCreateComplete, {curCreateLevel_, m_curLevel, m_stageLevel, isInit});
}

std::string LevelMgr::GetCreateLevel(int index, int& level, int& stageLevel) {
    // The list holds the normal levels' stages only, five per level; in every run of three levels
    // two are normal, so i / 10 VIP levels lie before the (i / 5)-th normal level.
    const int i = index - 1;
    // Takes the position from 1 and returns the level code, with level and stageLevel (from 1) as
    // further results. Position 12 gives i = 11, level 1 + 2 + 1 = 4, stage 2, which is code 4002
    // when level 4 builds its own layout.
    level = i / 10 + i / 5 + 1;
    stageLevel = i % 5 + 1;
    // Same seed as RandomSet: level plus stage index. It reseeds the generator the game's other
    // draws use, even when no draw follows.
    engine::Random::InitState(static_cast<std::uint32_t>(level + i % 5));
    const int layout = level > MAX_LEVEL ? DrawFrom(normalList, 1) : level;
    return std::to_string(levels::LevelCode(layout, stageLevel - 1));
}

// The way back from GetCreateLevel, but counted from 0, so add 1 before passing the result there.
// Level 4: a = 33 / 3 = 11, 20 % 10 is 0, start 10. Level 5: a = 43 / 3 = 14, start 15. Only for
// normal levels, as a VIP level has no place in the list.
int LevelMgr::GetLevelIndex(int level, int stageIndex) {
    // Three levels hold ten listed stages (two normal levels of five), so 10 × level / 3 is about
    // where a level starts; the offsets put each normal level's first stage on its multiple of 5.
    const int a = (10 * level - 7) / 3;
    return (a + 9) % 10 == 0 ? stageIndex + a - 1 : stageIndex + a + 1;
}

void LevelMgr::SetCurLevel(int value) {
    // Zero and negative levels become 1. The stage is left alone, so callers set it themselves.
    m_curLevel = value < 2 ? 1 : value;
    LocalSave::SetInt(LEVEL, m_curLevel);
    Send::SendMsg(SendType::LevelChange, {m_curLevel});
}

// Moves to a stage index, or to the next level when the index is past the last stage. With five
// stages, 4 is stored as it is and 5 gives the next level at stage 0; a larger value does the
// same, and nothing is carried over.
void LevelMgr::SetStageLevel(int value) {
    const int limit = IsVipLevel() ? VIP_COUNT : STAGE_COUNT;
    if (value < limit) {
        m_stageLevel = value;
        if (value == 2 && m_curLevel <= SHOW_WEAPON) SetIsShowTryWeapon(true);
    } else {
        SetCurLevel(m_curLevel + 1);
        // Tested after SetCurLevel, so it is the level just entered that counts; entering a VIP
        // level does not set the flag.
        if (m_curLevel <= SHOW_WEAPON && m_curLevel % LEVEL_VIP != 0) SetIsShowNewWeapon(true);
        m_stageLevel = 0;
        value = 0;
    }
    LocalSave::SetInt(STAGE_LEVEL, value);
    Send::SendMsg(SendType::StageLevelChange, {m_stageLevel});
}

void LevelMgr::SetUnlockLevel(int value) {
    m_unlockLevel = value;
    LocalSave::SetInt(UNLOCK_LEVEL, value);
}

void LevelMgr::SetUnlockStageLevel(int value) {
    m_unlockStageLevel = value;
    LocalSave::SetInt(UNLOCK_STAGE_LEVEL, value);
}

void LevelMgr::SetLastVip(int value) {
    m_lastVip = value;
    LocalSave::SetInt(LAST_VIP, value);
}

void LevelMgr::SetIsGreenScreen(bool value) {
    m_isGreenScreen = value;
    LocalSave::SetBool(GREEN_SCREEN, value);
    // Sent before the scene objects are switched; that is left to ShowBackground, which
    // OnGreenScreenClick calls next.
    Send::SendMsg(SendType::GreenScreenChange);
}

void LevelMgr::SetIsFirstReward(bool value) {
    m_isFirstReward = value;
    // Goes one way: setting the flag back to true does not undo SetShowInter.
    if (!value) SetShowInter(true);
    LocalSave::SetBool(FIRST_REWARD, value);
}

void LevelMgr::SetIsShowNewWeapon(bool value) {
    m_isShowNewWeapon = value;
    LocalSave::SetBool(SHOW_NEW_WEAPON, value);
}

void LevelMgr::SetIsShowTryWeapon(bool value) {
    m_isShowTryWeapon = value;
    LocalSave::SetBool(SHOW_TRY_WEAPON, value);
}

// Shows either the green screen or the backdrop. CreateLevel goes on changing the hidden
// backdrop's material, so switching back shows the current one.
void LevelMgr::ShowBackground() {
    if (engine::GameObject* green = greenGO.Get()) green->SetActive(m_isGreenScreen);
    if (engine::GameObject* bg = bgGO.Get()) bg->SetActive(!m_isGreenScreen);
}

void LevelMgr::OnDisableNewWeaponState(const MsgArgs&) {
    SetIsShowNewWeapon(false);
}

void LevelMgr::OnDisableTryWeaponState(const MsgArgs&) {
    SetIsShowTryWeapon(false);
}

void LevelMgr::OnGreenScreenClick(const MsgArgs&) {
    SetIsGreenScreen(!m_isGreenScreen);
    ShowBackground();
}

void LevelMgr::OnAddOverAdReward(const MsgArgs& args) {
    const int multiplier = MsgArgOf<SendType::AddOverAdReward, 0>(args);
    isReward = false;
    SettingsMgr::Instance()->PlaySound(SoundType::Gold);
    // The cast comes first so that the product is computed in 64 bits.
    CurrencyMgr::Instance().AddGold(static_cast<std::int64_t>(multiplier) * GetAddGold());
}

void LevelMgr::OnAddOverReward(const MsgArgs&) {
    isReward = false;
    CurrencyMgr::Instance().AddGold(GetAddGold());
}

void LevelMgr::OnClearComplete(const MsgArgs&) {
    // The next level was already chosen by OnAddLevel or OnChooseLevel; this only builds it.
    CreateLevel(false);
}

void LevelMgr::OnSkipVipLevel(const MsgArgs& args) {
    // A VIP level has a single stage, so one step forward leaves it: from level 3 to level 4,
    // stage 0.
    OnAddLevel(args);
}

void LevelMgr::OnRestartGame(const MsgArgs&) {
    engine::Resources::UnloadUnusedAssets();
}

void LevelMgr::OnChangeLevel(const MsgArgs& args) {
    static_assert(SameKinds(SendType::ChangeLevel, SendType::ChooseLevel), "one handler reads both");
    OnChooseLevel(args);
}

void LevelMgr::OnChooseLevel(const MsgArgs& args) {
    const int level = MsgArgOf<SendType::ChooseLevel, 0>(args);
    const int stage = MsgArgOf<SendType::ChooseLevel, 1>(args);
    // Both values count from 1, and anything lower is ignored before the position is touched.
    if (level < 1 || stage < 1) return;
    // The level is set before the stage because SetStageLevel tests the current level and may move
    // it on. The furthest point is not raised here; the next OnAddLevel or start does that.
    SetCurLevel(level);
    SetStageLevel(stage - 1);
    RandomSet();
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
}

void LevelMgr::OnAddLevel(const MsgArgs&) {
    // Taken from the level being left, so it has to come before SetStageLevel, which may move to
    // the next one.
    SetIsVip(m_curLevel % LEVEL_VIP == 0);
    SetStageLevel(m_stageLevel + 1);
    // Needs the new position, as does RandomSet after it. Finishing level 2 at stage index 4 gives
    // level 3, stage 0, which becomes the furthest point if it is new.
    SetUnlockLevel();
    RandomSet();
}

void LevelMgr::OnGameWin(const MsgArgs&) {
    // Stays true until one of the two reward handlers pays out the gold.
    isReward = true;
}
