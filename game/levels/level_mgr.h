// Where the player is in the endless level sequence: the current level and stage, the furthest
// point reached, which layout the current stage builds, whether the level just finished was a
// reward (VIP) level and what a win pays. It advances on wins and skips, moves on a level choice,
// picks a background that never repeats, and announces each stage with LevelCreateComplete.
//
// Every third level is a one-stage VIP level; the others have five stages, the fifth a boss.
// Stages count from 0 here and from 1 in level codes (levels::LevelCode) and level-choice
// messages. Levels from 40 on reuse the first 39 layouts, drawn with the shared generator reseeded
// with level + stage, so a point in the sequence always builds the same layout.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "game/core/game_state.h"
#include "game/core/send.h"
#include "game/core/singleton.h"
#include "game/core/sound_types.h"
#include "game/levels/level_code.h"

class LevelMgr : public Singleton<LevelMgr> {
public:
    static constexpr int LEVEL_ADD_GOLD = 500;  ///< gold for winning a normal level
    /// Gold for winning a VIP level, the one-stage reward level offered behind an advertisement:
    /// five normal wins.
    static constexpr int VIP_ADD_GOLD = 5 * LEVEL_ADD_GOLD;
    static constexpr int LEVEL_VIP = levels::kVipEvery;     ///< every LEVEL_VIP-th level is a VIP level
    static constexpr int MAX_LEVEL = levels::kLayoutCount;  ///< levels with a layout of their own
    static constexpr int STAGE_COUNT = levels::kStageCount;
    static constexpr int VIP_COUNT = levels::kVipStageCount;
    static constexpr int BOSS_STAGE = levels::kBossStage;
    /// Cells of the level-choice list past the furthest stage reached: that stage's own cell and
    /// 48 locked ones after it, so the player always sees a long way ahead (49 on a fresh install).
    static constexpr int CHOICE_CELLS_AHEAD = 49;
    static constexpr int SHOW_WEAPON = 7;  ///< last level on which weapon offers are armed
    static constexpr int MAX_MAT = 5;      ///< background materials bg1 … bg5

    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* STAGE_LEVEL = "STAGE_LEVEL";
    static constexpr const char* UNLOCK_LEVEL = "UNLOCK_LEVEL";
    static constexpr const char* UNLOCK_STAGE_LEVEL = "UNLOCK_STAGE_LEVEL";
    static constexpr const char* LAST_VIP = "LAST_VIP";
    static constexpr const char* FIRST_REWARD = "FIRST_REWARD";
    static constexpr const char* SHOW_NEW_WEAPON = "SHOW_NEW_WEAPON";
    static constexpr const char* SHOW_TRY_WEAPON = "SHOW_TRY_WEAPON";
    static constexpr const char* GREEN_SCREEN = "GREEN_SCREEN";

    /// Restores the position and switches, takes the scenery, records the furthest point, builds
    /// the layout lists, chooses the layout and builds the first stage (LevelCreateComplete, isInit true).
    void Init();
    void Clear() { ClearMsg(); }

    void InitLevel();
    /// Raises the furthest point reached to the current one.
    void SetUnlockLevel();
    /// Chooses CurCreateLevel for the current level and stage.
    void RandomSet();
    /// Frees unused assets, picks a background other than the last one, announces the stage.
    void CreateLevel(bool isInit);

    bool IsVipLevel() const { return m_curLevel % LEVEL_VIP == 0; }
    /// What a win pays before any multiplier: VIP_ADD_GOLD after a VIP level, else LEVEL_ADD_GOLD.
    int GetAddGold() const { return IsVip() ? VIP_ADD_GOLD : LEVEL_ADD_GOLD; }
    /// The level code at 1-based position index of the list of normal-level stages, with that
    /// stage's level and its stage number (from 1). Reseeds the shared generator.
    std::string GetCreateLevel(int index, int& level, int& stageLevel);
    /// The 0-based position of (level, stage index) in the list of normal-level stages.
    static int GetLevelIndex(int level, int stageIndex);
    /// Entries of the level-choice list: the furthest point's position + CHOICE_CELLS_AHEAD.
    int GetLevelCount() const { return GetLevelIndex(m_unlockLevel, m_unlockStageLevel) + CHOICE_CELLS_AHEAD; }

    int CurLevel() const { return m_curLevel; }
    /// Below 2 stored as 1; writes LEVEL and sends LevelChange.
    void SetCurLevel(int value);
    int StageLevel() const { return m_stageLevel; }
    /// Moves to stage value, or to the next level's first stage when value is past the level's
    /// stages; arms the weapon offers on the early levels; writes STAGE_LEVEL, sends StageLevelChange.
    void SetStageLevel(int value);
    int UnlockLevel() const { return m_unlockLevel; }
    void SetUnlockLevel(int value);
    int UnlockStageLevel() const { return m_unlockStageLevel; }
    void SetUnlockStageLevel(int value);
    int LastVip() const { return m_lastVip; }
    void SetLastVip(int value);
    bool IsGreenScreen() const { return m_isGreenScreen; }
    /// Writes GREEN_SCREEN and sends GreenScreenChange.
    void SetIsGreenScreen(bool value);
    bool IsFirstReward() const { return m_isFirstReward; }
    /// Using up the free reward (false) also arms ShowInter.
    void SetIsFirstReward(bool value);
    bool IsShowNewWeapon() const { return m_isShowNewWeapon; }
    void SetIsShowNewWeapon(bool value);
    bool IsShowTryWeapon() const { return m_isShowTryWeapon; }
    void SetIsShowTryWeapon(bool value);

    /// Start decoding the scenery's pictures (the floor, the backdrops) on worker threads, so
    /// that Init, some frames later, finds them decoded.
    static void PrefetchScenery();

    /// Whether the level just won or skipped was a VIP level.
    bool IsVip() const { return isVip_; }
    void SetIsVip(bool value) { isVip_ = value; }
    int CurCreateLevel() const { return curCreateLevel_; }
    void SetCurCreateLevel(int value) { curCreateLevel_ = value; }
    /// The level code of the stage to build: its layout and the current stage.
    int CurLevelCode() const { return levels::LevelCode(curCreateLevel_, m_stageLevel); }
    bool ShowInter() const { return showInter_; }
    void SetShowInter(bool value) { showInter_ = value; }

    int lastMatIndex = 1;                     ///< background material used last (1 … MAX_MAT)
    engine::Ref<engine::GameObject> envGO;    ///< the scenery "Env" from the pool
    bool isReward = false;                    ///< from a win until its game-over reward is paid
    engine::Ref<engine::GameObject> bgGO;     ///< the scenery's "bg": the background renderer's object
    engine::Ref<engine::GameObject> greenGO;  ///< the scenery's "bgGreen": the plain green backdrop
    std::vector<int> vipList;                 ///< VIP layouts 3, 6, … 39
    std::vector<int> normalList;              ///< normal layouts 1 … 38 without the multiples of 3

private:
    /// Backdrops and their tunes once shown stay loaded: a stage change picks another, and
    /// decoding its picture and tune again each time would cost the change a frame.
    std::map<int, std::shared_ptr<void>> keptBackdrops_;
    std::map<int, std::shared_ptr<void>> keptTunes_;

    using Handler = void (LevelMgr::*)(const MsgArgs&);
    /// Every message handled, in registration order.
    static const std::vector<std::pair<SendType, Handler>>& Handlers();
    void InitMsg();
    void ClearMsg();
    /// Shows "bgGreen" and hides "bg" when the green screen is on, the reverse when off.
    void ShowBackground();
    /// An entry of list drawn with the shared generator; fallback when the list is empty.
    static int DrawFrom(const std::vector<int>& list, int fallback);
    /// Warns once per link that it is empty, so the skipped call shows in the log.

    void OnDisableNewWeaponState(const MsgArgs& args);
    void OnDisableTryWeaponState(const MsgArgs& args);
    void OnGreenScreenClick(const MsgArgs& args);
    void OnAddOverAdReward(const MsgArgs& args);
    void OnAddOverReward(const MsgArgs& args);
    void OnClearComplete(const MsgArgs& args);
    void OnSkipVipLevel(const MsgArgs& args);
    void OnRestartGame(const MsgArgs& args);
    void OnChangeLevel(const MsgArgs& args);
    void OnChooseLevel(const MsgArgs& args);
    void OnAddLevel(const MsgArgs& args);
    void OnGameWin(const MsgArgs& args);

    bool isVip_ = false;
    int curCreateLevel_ = 0;
    bool showInter_ = false;
    bool m_isGreenScreen = false;
    bool m_isShowNewWeapon = false;
    bool m_isFirstReward = true;
    bool m_isShowTryWeapon = false;
    int m_lastVip = 0;
    int m_stageLevel = 0;
    int m_curLevel = 1;
    int m_unlockStageLevel = 0;
    int m_unlockLevel = 1;
};
