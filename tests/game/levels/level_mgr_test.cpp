// Level progression: a fresh install, the stage advance and weapon offers, the level-choice
// mapping both ways, layouts from level 40 on, backgrounds, rewards and the level choice.
#include "game/levels/level_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/assets/resources.h"
#include "engine/audio/audio_registry.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/material.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer_component.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_save.h"
#include "game/core/object_pool.h"
#include "game/core/sound_mgr.h"
#include "game/economy/currency_mgr.h"
#include "tests/game/support/log_capture.h"

namespace {

// One broadcast as the fixture's listener received it. The list keeps sending order, so a test can
// check both how often a message was sent and what it carried.
struct Posted {
    SendType type;
    MsgArgs args;
};

// Runs the real level manager on an in-memory store and a small resource folder of its own, and
// listens to the messages it sends. The manager is reset but not started, so that a test can store
// values first and then call Init, directly or through StartAt.
struct LevelTest : testing::Test {
    std::filesystem::path dir;
    std::vector<Posted> posted;
    std::vector<std::string> calls;      // what went through the links, in order
    std::vector<std::string> materials;  // background materials set

    // The order matters: scene, store and messages are emptied first, the resource files are
    // written before the root points at them, and the listeners are in place before a test calls
    // Init, whose first LevelCreateComplete would otherwise be missed.
    void SetUp() override {
        engine::Scene::ResetForTests();
        engine::Store::Open(engine::KeyValueStore::InMemory);
        Send::Instance().ClearForTests();
        // The process id keeps test processes that run side by side from deleting each other's
        // files.
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_levels_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Prefab/Env");
        // The smallest scenery the manager can work with: a backdrop with a renderer to carry the
        // material, and a green backdrop that starts inactive. The stream is a temporary, so the
        // file is closed and complete at the end of the statement.
        std::ofstream(dir / "Prefab/Env/Env.json")
            << R"({"name":"Env","children":[{"name":"bg","components":[{"type":"MeshRenderer","mesh":"Quad"}]},)"
               R"({"name":"bgGreen","active":false}]})";
        std::filesystem::create_directories(dir / "Materials");
        for (int m = 1; m <= 5; ++m)
            std::ofstream(dir / ("Materials/bg" + std::to_string(m) + ".json"))
                << R"({"shader":"Unlit","color":"#FFFFFFFF"})";
        // The scenery names its component by the text "MeshRenderer", so the component types and
        // loaders must be registered before the template is loaded.
        engine::RegisterRenderComponents();
        engine::RegisterBuiltinLoaders();
        engine::Resources::SetRoot(dir);
        ObjectPool::Instance().Clear();
        ObjectPool::Instance().Init();
        // Assigning a new object resets the singleton in place: its address stays the same and its
        // state goes back to the defaults.
        LevelMgr::Instance() = LevelMgr();
        CurrencyMgr::Instance() = CurrencyMgr();
        CurrencyMgr::Instance().Init();

        // The gold sound is the build's own clip; the game state is the real switcher's.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy driver set above lets SDL play without a sound device, so the sound checks
        // also work on a machine that has none.
        engine::RegisterAudioAssets();
        std::filesystem::create_directories(dir / "Sound");
        std::filesystem::copy_file(std::filesystem::path(POPDOLL_BUILD_DIR) / "assets/Sound/Gold.wav",
                                   dir / "Sound/Gold.wav", std::filesystem::copy_options::overwrite_existing);
        GameStateMgr::Instance() = GameStateMgr();
        for (SendType type : {SendType::LevelChange, SendType::StageLevelChange, SendType::LevelCreateComplete,
                              SendType::RestartGame, SendType::GreenScreenChange}) {
            // The message type's number doubles as the listener's id, which gives the five
            // registrations of this fixture different ids.
            Send::RegisterMsg(
                type, BroadcastCallBack(this, static_cast<std::uintptr_t>(type), [this, type](const MsgArgs& a) {
                    posted.push_back({type, a});
                    // The material is read at the moment the message arrives, so these checks also
                    // require the manager to set the backdrop before it announces the new level.
                    if (type == SendType::LevelCreateComplete) materials.push_back(BackgroundMaterial());
                    // The game state is noted while the message is being delivered. Read after the
                    // send, it could already have moved on.
                    if (type == SendType::RestartGame)
                        calls.push_back("RestartGame in " + engine::ToString(GameStateMgr::Instance().curState));
                }));
        }
    }
    /// The scenery backdrop's material, "bg1" … "bg5" ("" when it has none).
    static std::string BackgroundMaterial() {
        engine::GameObject* bg = engine::GameObject::Find("Pool/Env(Clone)/bg");
        auto* mr = bg ? bg->GetComponent<engine::RendererComponent>() : nullptr;
        if (!mr || !mr->sharedMaterial()) return "";
        const std::string& name = mr->sharedMaterial()->name;
        // Keeps what follows the last slash, so "Materials/bg3" gives "bg3". Without a slash rfind
        // returns npos, npos + 1 wraps to 0 and the whole name is kept.
        return name.substr(name.rfind('/') + 1);
    }
    // The listeners capture this fixture, so they are removed before anything else is taken down
    // and before the fixture itself is destroyed.
    void TearDown() override {
        Send::Instance().ClearForTests();
        ObjectPool::Instance().Clear();
        engine::Scene::ResetForTests();
        std::filesystem::remove_all(dir);
    }

    /// Stores a position as a previous run would have left it, then starts the manager.
    LevelMgr& StartAt(int level, int stage) {
        LocalSave::SetInt("LEVEL", level);
        LocalSave::SetInt("STAGE_LEVEL", stage);
        LevelMgr& mgr = LevelMgr::Instance();
        mgr.Init();
        posted.clear();
        calls.clear();
        return mgr;
    }
    // The pointers lead into the posted list. They hold until it is cleared or another recorded
    // message makes it grow, so fetch them after the last send.
    std::vector<const Posted*> Of(SendType type) const {
        std::vector<const Posted*> out;
        for (const auto& p : posted)
            if (p.type == type) out.push_back(&p);
        return out;
    }
    // Fixes the order of the four arguments: layout, level, zero-based stage, and whether the
    // manager was just starting. The size is asserted first because the reads below rely on it.
    static void ExpectCreateComplete(const Posted& p, int layout, int level, int stage, bool isInit) {
        ASSERT_EQ(p.args.size(), 4u);
        EXPECT_EQ(MsgArg<int>(p.args, 0), layout);
        EXPECT_EQ(MsgArg<int>(p.args, 1), level);
        EXPECT_EQ(MsgArg<int>(p.args, 2), stage);
        EXPECT_EQ(MsgArg<bool>(p.args, 3), isInit);
    }
};

TEST_F(LevelTest, FreshInstallStartsAtTheFirstStageAndWritesNothing) {
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.Init();
    EXPECT_EQ(mgr.CurLevel(), 1);
    EXPECT_EQ(mgr.StageLevel(), 0);
    EXPECT_EQ(mgr.UnlockLevel(), 1);
    EXPECT_EQ(mgr.UnlockStageLevel(), 0);
    EXPECT_EQ(mgr.LastVip(), 0);
    EXPECT_TRUE(mgr.IsFirstReward());
    EXPECT_FALSE(mgr.IsShowNewWeapon());
    EXPECT_FALSE(mgr.IsShowTryWeapon());
    EXPECT_FALSE(mgr.IsGreenScreen());
    EXPECT_EQ(mgr.CurCreateLevel(), 1);
    // The list runs 49 entries past the furthest point's index. Here that is index 0 for 1-0,
    // giving 49; the next test has 4-2, index 12, giving 61.
    EXPECT_EQ(mgr.GetLevelCount(), 49);
    int level = 0, stage = 0;
    // List positions start at 1, and a code is the layout times 1000 plus the one-based stage:
    // layout 1, stage 1 gives "1001".
    EXPECT_EQ(mgr.GetCreateLevel(1, level, stage), "1001");

    const auto created = Of(SendType::LevelCreateComplete);
    ASSERT_EQ(created.size(), 1u);
    ExpectCreateComplete(*created[0], 1, 1, 0, true);
    // The values checked above are defaults. Starting must not store them, or a fresh install
    // could no longer be told from a saved game.
    for (const char* key : {"LEVEL", "STAGE_LEVEL", "UNLOCK_LEVEL", "UNLOCK_STAGE_LEVEL", "LAST_VIP", "FIRST_REWARD",
                            "SHOW_NEW_WEAPON", "SHOW_TRY_WEAPON", "GREEN_SCREEN", "CURRENT_NAME"})
        EXPECT_FALSE(LocalSave::HasKey(key)) << key;

    ASSERT_TRUE(mgr.envGO.Get() && mgr.bgGO.Get() && mgr.greenGO.Get());
    EXPECT_EQ(mgr.envGO.Get()->name(), "Env(Clone)");
    EXPECT_TRUE(mgr.bgGO.Get()->activeSelf());
    EXPECT_FALSE(mgr.greenGO.Get()->activeSelf());
    // Of the layouts 1 to 39 the multiples of three are reward levels, which makes 13, and the
    // other 26 are normal ones.
    EXPECT_EQ(mgr.vipList.size(), 13u);
    EXPECT_EQ(mgr.normalList.size(), 26u);
    EXPECT_EQ(mgr.vipList.back(), 39);
    EXPECT_EQ(mgr.normalList.back(), 38);
}

TEST_F(LevelTest, StoredStateIsRestoredAndTheGreenScreenSwitchesTheBackdrop) {
    LocalSave::SetInt("UNLOCK_LEVEL", 4);
    LocalSave::SetInt("UNLOCK_STAGE_LEVEL", 2);
    LocalSave::SetInt("LAST_VIP", 6);
    LocalSave::SetBool("FIRST_REWARD", false);
    LocalSave::SetBool("SHOW_NEW_WEAPON", true);
    LocalSave::SetBool("GREEN_SCREEN", true);
    // The current point 2-3 lies behind the stored furthest point 4-2. Both have to come back
    // unchanged, and the level count follows the furthest one.
    LevelMgr& mgr = StartAt(2, 3);
    EXPECT_EQ(mgr.CurLevel(), 2);
    EXPECT_EQ(mgr.StageLevel(), 3);
    EXPECT_EQ(mgr.UnlockLevel(), 4);
    EXPECT_EQ(mgr.UnlockStageLevel(), 2);
    EXPECT_EQ(mgr.LastVip(), 6);
    EXPECT_FALSE(mgr.IsFirstReward());
    EXPECT_TRUE(mgr.IsShowNewWeapon());
    EXPECT_EQ(mgr.GetLevelCount(), 12 + 49);
    EXPECT_TRUE(mgr.greenGO.Get()->activeSelf());
    EXPECT_FALSE(mgr.bgGO.Get()->activeSelf());

    // One click flips the flag, stores it, swaps the two backdrops and announces the change once.
    // The stored value is read with a default of true, so false can only come from the store.
    Send::SendMsg(SendType::GreenScreenClick);
    EXPECT_FALSE(mgr.IsGreenScreen());
    EXPECT_FALSE(LocalSave::GetBool("GREEN_SCREEN", true));
    EXPECT_FALSE(mgr.greenGO.Get()->activeSelf());
    EXPECT_TRUE(mgr.bgGO.Get()->activeSelf());
    EXPECT_EQ(Of(SendType::GreenScreenChange).size(), 1u);
}

// The level is compared before the stage. 5-3 raises 5-1 by its stage; 7-0 then raises the point
// by its level, although its stage is lower, and the furthest stage falls back to 0.
TEST_F(LevelTest, StartingBeyondTheFurthestPointRaisesIt) {
    LocalSave::SetInt("UNLOCK_LEVEL", 5);
    LocalSave::SetInt("UNLOCK_STAGE_LEVEL", 1);
    EXPECT_EQ(StartAt(5, 3).UnlockStageLevel(), 3);
    LevelMgr::Instance() = LevelMgr();
    LevelMgr& mgr = StartAt(7, 0);
    EXPECT_EQ(mgr.UnlockLevel(), 7);
    EXPECT_EQ(mgr.UnlockStageLevel(), 0);
    EXPECT_EQ(LocalSave::GetInt("UNLOCK_LEVEL", 0), 7);
}

// Positions in the list of normal-level stages: five per level, reward levels left out.
TEST_F(LevelTest, LevelChoicePositionsMapToLevelCodesAndBack) {
    LevelMgr& mgr = StartAt(1, 0);
    struct Case {
        int index;
        const char* code;
        int level, stage;
    };
    // Position 13 as an example: (13 - 1) / 5 = 2 picks the third normal level, which is 4, and 12
    // % 5 = 2 is its third stage, so the code is "4003". Position 130 gives the 26th normal level,
    // 38, at stage 5.
    for (const Case& c : {Case{1, "1001", 1, 1}, Case{5, "1005", 1, 5}, Case{6, "2001", 2, 1}, Case{10, "2005", 2, 5},
                          Case{11, "4001", 4, 1}, Case{13, "4003", 4, 3}, Case{16, "5001", 5, 1},
                          Case{21, "7001", 7, 1}, Case{130, "38005", 38, 5}}) {
        int level = 0, stage = 0;
        EXPECT_EQ(mgr.GetCreateLevel(c.index, level, stage), c.code) << c.index;
        EXPECT_EQ(level, c.level) << c.index;
        EXPECT_EQ(stage, c.stage) << c.index;
    }
    struct IndexCase {
        int level, stageIndex, index;
    };
    // The way back is zero-based on both sides: five times the number of normal levels before this
    // one, plus the stage index. Level 7 has 1, 2, 4 and 5 before it, hence 20. For reward level
    // 42 the next normal level 43 starts at 140, and minus two gives 138.
    for (const IndexCase& c : {IndexCase{1, 0, 0}, IndexCase{1, 4, 4}, IndexCase{2, 0, 5}, IndexCase{4, 0, 10},
                               IndexCase{4, 2, 12}, IndexCase{5, 2, 17}, IndexCase{7, 0, 20},
                               // a reward level gives the next normal level's first stage minus two
                               IndexCase{3, 0, 8}, IndexCase{6, 0, 18}, IndexCase{42, 0, 138}})
        EXPECT_EQ(LevelMgr::GetLevelIndex(c.level, c.stageIndex), c.index) << c.level << "," << c.stageIndex;

    // Takes 600 positions there and back, 120 normal levels up to level 179. The shift by one is
    // the step between the one-based position and the zero-based index.
    for (int index = 1; index <= 600; ++index) {
        int level = 0, stage = 0;
        const std::string code = mgr.GetCreateLevel(index, level, stage);
        ASSERT_NE(level % 3, 0) << index;
        ASSERT_EQ(LevelMgr::GetLevelIndex(level, stage - 1), index - 1) << index;
        // The thousands hold the layout and not the level. The two agree up to 39; beyond that the
        // layout is one of the first 39 normal ones, while the level output keeps the real number.
        const int layout = std::stoi(code) / 1000;
        ASSERT_EQ(std::stoi(code) % 1000, stage);
        if (level <= 39)
            ASSERT_EQ(layout, level);
        else
            ASSERT_NE(std::find(mgr.normalList.begin(), mgr.normalList.end(), layout), mgr.normalList.end());
    }
}

// Normal levels have five stages and reward levels one, so 4-4 leads to 5-0 and 3-0 straight to
// 4-0. The vip column describes the level just won: after 3-0 it is true although the player now
// stands on normal level 4.
TEST_F(LevelTest, WinningAdvancesTheStageAndArmsWeaponOffersOnEarlyLevels) {
    struct Case {
        int level, stage;  // before the win
        int nextLevel, nextStage;
        bool vip, showNew, showTry;
    };
    for (const Case& c : {Case{1, 0, 1, 1, false, false, false}, Case{1, 1, 1, 2, false, false, true},
                          Case{2, 4, 3, 0, false, false, false},  // 3 is a reward level: no new-weapon offer
                          Case{3, 0, 4, 0, true, true, false}, Case{4, 4, 5, 0, false, true, false},
                          Case{5, 4, 6, 0, false, false, false}, Case{6, 0, 7, 0, true, true, false},
                          Case{7, 1, 7, 2, false, false, true}, Case{7, 4, 8, 0, false, false, false},
                          Case{8, 1, 8, 2, false, false, false}, Case{41, 4, 42, 0, false, false, false}}) {
        // A fresh store and manager for each row, since flags or a furthest point left by the row
        // before would change the result. The listeners are not cleared, so the single
        // StageLevelChange below also shows that starting again does not advance twice.
        engine::Store::Open(engine::KeyValueStore::InMemory);
        LevelMgr::Instance() = LevelMgr();
        LevelMgr& mgr = StartAt(c.level, c.stage);
        Send::SendMsg(SendType::GameWin);
        Send::SendMsg(SendType::AddLevel);
        const std::string at = std::to_string(c.level) + "-" + std::to_string(c.stage);
        EXPECT_EQ(mgr.CurLevel(), c.nextLevel) << at;
        EXPECT_EQ(mgr.StageLevel(), c.nextStage) << at;
        EXPECT_EQ(mgr.IsVip(), c.vip) << at;
        EXPECT_EQ(mgr.IsShowNewWeapon(), c.showNew) << at;
        EXPECT_EQ(mgr.IsShowTryWeapon(), c.showTry) << at;
        EXPECT_TRUE(mgr.isReward) << at;
        EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), c.nextLevel) << at;
        EXPECT_EQ(LocalSave::GetInt("STAGE_LEVEL", -1), c.nextStage) << at;
        EXPECT_EQ(mgr.UnlockLevel(), c.nextLevel) << at;
        EXPECT_EQ(mgr.UnlockStageLevel(), c.nextStage) << at;
        // Up to level 39 a level is its own layout. The row that reaches 42 gets a drawn layout,
        // so no fixed number can be expected there.
        if (c.nextLevel <= 39) {
            EXPECT_EQ(mgr.CurCreateLevel(), c.nextLevel) << at;
        }
        // Arriving at a reward level already records its layout as the one used last, before it is
        // played: winning 2-4 stores 3.
        if (c.nextLevel % 3 == 0 && c.nextLevel <= 39) {
            EXPECT_EQ(mgr.LastVip(), c.nextLevel) << at;
        }

        // The stage is announced once per win even when its number stays the same, as from 3-0 to
        // 4-0. The level is announced only when it changes.
        const auto stageChanges = Of(SendType::StageLevelChange);
        ASSERT_EQ(stageChanges.size(), 1u) << at;
        EXPECT_EQ(MsgArg<int>(stageChanges[0]->args, 0), c.nextStage) << at;
        const auto levelChanges = Of(SendType::LevelChange);
        ASSERT_EQ(levelChanges.size(), c.nextLevel != c.level ? 1u : 0u) << at;
        if (!levelChanges.empty()) {
            EXPECT_EQ(MsgArg<int>(levelChanges[0]->args, 0), c.nextLevel) << at;
        }
    }
}

// SkipVipLevel alone has the effect that GameWin and AddLevel have together in the row for 3-0
// above, including the offer that level 4 brings.
TEST_F(LevelTest, SkippingAVipLevelAdvancesLikeAWin) {
    LevelMgr& mgr = StartAt(3, 0);
    Send::SendMsg(SendType::SkipVipLevel);
    EXPECT_EQ(mgr.CurLevel(), 4);
    EXPECT_EQ(mgr.StageLevel(), 0);
    EXPECT_TRUE(mgr.IsVip());
    EXPECT_TRUE(mgr.IsShowNewWeapon());
}

// Each message clears its own flag and leaves the other alone, which is why the trial flag is
// checked between the two. The stored flags are read with a default of true, so a missing key
// would fail.
TEST_F(LevelTest, OffersAreClearedByTheirMessages) {
    LocalSave::SetBool("SHOW_NEW_WEAPON", true);
    LocalSave::SetBool("SHOW_TRY_WEAPON", true);
    LevelMgr& mgr = StartAt(2, 0);
    Send::SendMsg(SendType::DisableNewWeaponState);
    EXPECT_FALSE(mgr.IsShowNewWeapon());
    EXPECT_TRUE(mgr.IsShowTryWeapon());
    Send::SendMsg(SendType::DisableTryWeaponState);
    EXPECT_FALSE(mgr.IsShowTryWeapon());
    EXPECT_FALSE(LocalSave::GetBool("SHOW_NEW_WEAPON", true));
    EXPECT_FALSE(LocalSave::GetBool("SHOW_TRY_WEAPON", true));
}

TEST_F(LevelTest, LayoutsFromLevelFortyAreDrawnRepeatablyFromTheFirstThirtyNine) {
    LevelMgr& mgr = StartAt(41, 2);
    const int layout = mgr.CurCreateLevel();
    EXPECT_NE(std::find(mgr.normalList.begin(), mgr.normalList.end(), layout), mgr.normalList.end());
    // Asked for with a default of -1, the key must come back as -1, so it was not written at all.
    EXPECT_EQ(LocalSave::GetInt("LAST_VIP", -1), -1);  // a normal level leaves LastVip alone
    for (int k = 0; k < 3; ++k) {
        // The extra draw moves the shared generator on. Getting the same layout again shows that
        // RandomSet seeds it from the position instead of carrying on from wherever it stood.
        engine::Random::Range(0, 1000);  // whatever the generator did in between
        mgr.RandomSet();
        EXPECT_EQ(mgr.CurCreateLevel(), layout);
    }
    // The level-choice list shows the layout that point builds.
    int level = 0, stage = 0;
    // 27 normal levels come before 41, so the index is 27 * 5 + 2 = 137 and the one-based position
    // 138. The code carries the drawn layout, while the two outputs name level 41 and stage 3.
    const int index = LevelMgr::GetLevelIndex(41, 2) + 1;
    EXPECT_EQ(mgr.GetCreateLevel(index, level, stage), std::to_string(layout * 1000 + 3));
    EXPECT_EQ(level, 41);
    EXPECT_EQ(stage, 3);
}

TEST_F(LevelTest, VipLevelsFromFortyAvoidTheVipLayoutUsedLast) {
    const std::vector<int> vips = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39};
    // Tries the 37 reward levels from 42 to 150 against each of the 13 layouts as the one used
    // last. The last layout is stored before StartAt, because it has to be there when Init draws.
    for (int level = 42; level <= 150; level += 3) {
        for (int last : vips) {
            engine::Store::Open(engine::KeyValueStore::InMemory);
            LocalSave::SetInt("LAST_VIP", last);
            LevelMgr::Instance() = LevelMgr();
            LevelMgr& mgr = StartAt(level, 0);
            const int drawn = mgr.CurCreateLevel();
            ASSERT_NE(std::find(vips.begin(), vips.end(), drawn), vips.end()) << level;
            // Six equal draws in a row would let it repeat; with these seeds it never comes to that.
            ASSERT_NE(drawn, last) << "level " << level;
            EXPECT_EQ(mgr.LastVip(), drawn);
            EXPECT_EQ(LocalSave::GetInt("LAST_VIP", 0), drawn);
        }
    }
}

TEST_F(LevelTest, ARepeatedVipDrawIsDrawnAgain) {
    // The seed of level 42, stage 0 is 42: find what its draws give, then make the first of
    // them the last layout used, so only the draws after it are compared.
    engine::Random::InitState(42);
    std::vector<int> draws;
    // Range leaves out its upper bound, so it gives 0 to 12 and the layouts 3 to 39 in steps of
    // three. A result of 13 would give 42, which is no layout.
    for (int k = 0; k < 6; ++k) draws.push_back(3 * (engine::Random::Range(0, 13) + 1));
    LocalSave::SetInt("LAST_VIP", draws[0]);
    LevelMgr& mgr = StartAt(42, 0);
    const auto firstOther = std::find_if(draws.begin(), draws.end(), [&](int d) { return d != draws[0]; });
    // The manager seeds the generator again itself, so it sees the same six draws. It takes the
    // first that differs from the last layout; if none does, the sixth is accepted.
    EXPECT_EQ(mgr.CurCreateLevel(), firstOther == draws.end() ? draws[5] : *firstOther);
}

TEST_F(LevelTest, BackgroundsNeverRepeatAndFiveOnlyFollowsARepeatedFour) {
    LevelMgr& mgr = StartAt(1, 0);
    ASSERT_EQ(materials.size(), 1u);  // the first stage's
    std::string previous = materials[0];
    materials.clear();
    // Each ClearComplete builds the stage again with a new backdrop and no change of position, so
    // 400 of them give a long run of backdrops at 1-0.
    for (int k = 0; k < 400; ++k) Send::SendMsg(SendType::ClearComplete);
    ASSERT_EQ(materials.size(), 400u);
    int fives = 0;
    for (std::size_t k = 0; k < materials.size(); ++k) {
        const std::string& m = materials[k];
        ASSERT_NE(m, previous) << k;
        // Comparing as text works because the names differ in one digit. The length check keeps
        // out a name such as "bg10", which would sort between "bg1" and "bg5".
        ASSERT_TRUE(m >= "bg1" && m <= "bg5" && m.size() == 3) << m;
        if (m == "bg5") {
            ++fives;
            // Backdrop 5 stands in when 4 would come twice in a row, so its predecessor must be 4.
            ASSERT_EQ(previous, "bg4") << k;
        }
        previous = m;
    }
    // Without at least one such case the check inside the loop would have passed without being
    // run.
    EXPECT_GT(fives, 0);
    EXPECT_EQ(mgr.lastMatIndex, materials.back()[2] - '0');
    const auto created = Of(SendType::LevelCreateComplete);
    // The message from the start was dropped by StartAt, so the count is the 400 rebuilds. Their
    // last argument is false because they are not the first build.
    ASSERT_EQ(created.size(), 400u);
    ExpectCreateComplete(*created.back(), 1, 1, 0, false);
}

TEST_F(LevelTest, TheMusicFollowsTheBackdropsFamily) {
    for (const char* music : {"MusicOutdoors", "MusicDojo", "MusicNight", "MusicPlayroom"})
        std::filesystem::copy_file(
            std::filesystem::path(POPDOLL_BUILD_DIR) / "assets/Sound" / (std::string(music) + ".wav"),
            dir / "Sound" / (std::string(music) + ".wav"));
    // The park and the beach share a tune; the dojo, the night city and the playroom have their own.
    const std::map<std::string, std::string> family = {{"bg1", "MusicOutdoors"},
                                                       {"bg2", "MusicDojo"},
                                                       {"bg3", "MusicNight"},
                                                       {"bg4", "MusicOutdoors"},
                                                       {"bg5", "MusicPlayroom"}};
    StartAt(1, 0);
    std::set<std::string> heard;
    // The music is compared before the next ClearComplete, so the first pass covers the backdrop
    // set by Init. Five backdrops share four tunes, so hearing four means that backdrop 5 came up
    // as well.
    for (int k = 0; k < 40; ++k) {
        const engine::AudioSource* music = SoundMgr::Instance()->bgSource();
        ASSERT_TRUE(music->isPlaying());
        EXPECT_EQ(music->clip()->name(), family.at(BackgroundMaterial())) << k;
        heard.insert(music->clip()->name());
        Send::SendMsg(SendType::ClearComplete);
    }
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(LevelTest, RewardsPayFiveHundredOrTwentyFiveHundredTimesTheMultiplier) {
    struct Case {
        int level;  // the level won
        int multiplier;
        long long paid;
    };
    // A multiplier of 0 marks the claim without a video, which pays the base once. The base
    // belongs to the level won: 500 for a normal one and 2500 for a reward level, so level 3 times
    // 3 pays 7500 although the player already stands on level 4.
    for (const Case& c : {Case{1, 0, 500}, Case{2, 2, 1000}, Case{4, 5, 2500}, Case{3, 0, 2500}, Case{3, 3, 7500},
                          Case{6, 4, 10000}, Case{45, 2, 5000}}) {
        engine::Store::Open(engine::KeyValueStore::InMemory);
        CurrencyMgr::Instance() = CurrencyMgr();
        CurrencyMgr::Instance().Init();
        LevelMgr::Instance() = LevelMgr();
        // Starts on the last stage, index 0 for a reward level and 4 for a normal one, so that the
        // win finishes the level.
        LevelMgr& mgr = StartAt(c.level, c.level % 3 == 0 ? 0 : 4);
        Send::SendMsg(SendType::GameWin);
        Send::SendMsg(SendType::AddLevel);
        ASSERT_TRUE(mgr.isReward);
        const int soundsBefore = SoundMgr::Instance()->playedCount();
        for (int i = 0; i < 10; ++i)
            engine::Scene::Current().RunFrame(
                engine::Time::fixedDeltaTime);  // sound spacing: each case's gold sound is a new play
        if (c.multiplier == 0) {
            Send::SendMsg(SendType::AddOverReward);
            EXPECT_EQ(SoundMgr::Instance()->playedCount(), soundsBefore);
        } else {
            Send::SendMsg(SendType::AddOverAdReward, {c.multiplier});
            EXPECT_EQ(SoundMgr::Instance()->playedCount(), soundsBefore + 1);  // the gold sound
        }
        // Claiming uses the reward up, whichever of the two messages asked for it.
        EXPECT_FALSE(mgr.isReward);
        EXPECT_EQ(CurrencyMgr::Instance().CurrentGold(), c.paid) << c.level << " x" << c.multiplier;
    }
}

TEST_F(LevelTest, ChoosingALevelMovesThereSwitchesToLoadingThenRestarts) {
    LocalSave::SetInt("UNLOCK_LEVEL", 8);
    LevelMgr& mgr = StartAt(8, 1);
    // The message counts stages from 1 while the manager counts from 0, so {5, 2} lands on stage
    // index 1.
    Send::SendMsg(SendType::ChooseLevel, {5, 2});
    EXPECT_EQ(mgr.CurLevel(), 5);
    EXPECT_EQ(mgr.StageLevel(), 1);
    EXPECT_EQ(mgr.CurCreateLevel(), 5);
    EXPECT_EQ(mgr.UnlockLevel(), 8);  // the furthest point stays
    EXPECT_EQ(calls, (std::vector<std::string>{"RestartGame in Loading"}));

    // A stage number past a reward level's single stage starts the next level.
    calls.clear();
    Send::SendMsg(SendType::ChangeLevel, {6, 3});
    EXPECT_EQ(mgr.CurLevel(), 7);
    EXPECT_EQ(mgr.StageLevel(), 0);
    EXPECT_TRUE(mgr.IsShowNewWeapon());
    EXPECT_EQ(calls, (std::vector<std::string>{"RestartGame in Loading"}));

    calls.clear();
    posted.clear();
    // Level 0 and stage 0 lie below the one-based range. Such a choice is dropped whole: no move,
    // no message and no restart.
    Send::SendMsg(SendType::ChooseLevel, {0, 2});
    Send::SendMsg(SendType::ChooseLevel, {4, 0});
    EXPECT_EQ(mgr.CurLevel(), 7);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(posted.empty());
}

// Clamping comes before storing and announcing, so setting 0 writes 1 and sends 1, and listeners
// do not see the value out of range.
TEST_F(LevelTest, PropertySettersClampWriteAndAnnounce) {
    LevelMgr& mgr = StartAt(4, 0);
    mgr.SetCurLevel(0);
    EXPECT_EQ(mgr.CurLevel(), 1);
    EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), 1);
    ASSERT_EQ(Of(SendType::LevelChange).size(), 1u);
    EXPECT_EQ(MsgArg<int>(Of(SendType::LevelChange)[0]->args, 0), 1);

    // ShowInter stays false while the first reward is still open and turns true once that flag is
    // cleared.
    EXPECT_FALSE(mgr.ShowInter());
    mgr.SetIsFirstReward(true);
    EXPECT_FALSE(mgr.ShowInter());
    mgr.SetIsFirstReward(false);
    EXPECT_TRUE(mgr.ShowInter());
    EXPECT_FALSE(LocalSave::GetBool("FIRST_REWARD", true));
}

}  // namespace
