/*
 * Takes a snapshot of the running game from its managers in two forms: a JSON record with named
 * keys, and a short list of labelled text rows. Both functions append to what the caller passes in
 * and keep nothing between calls. Both accept that no doll is in play and then give zeros for it,
 * so they can be called outside a battle.
 */
#include "game/app/game_report.h"

#include <cmath>

#include "engine/base/log.h"
#include "game/app/launch.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/object_pool.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/hw.h"
#include "game/platform/remote_config.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/bullet_mgr.h"
#include "game/weapons/weapon_mgr.h"

// Keys already in r stay unless they have one of the names assigned here.
void AddGameReport(nlohmann::json& r) {
    r["gameState"] = engine::ToString(GameStateMgr::Instance().curState);
    r["battleState"] = engine::ToString(BattleMgr::Instance().State());
    const LevelMgr& levels = LevelMgr::Instance();
    r["level"] = levels.CurLevel();
    r["stage"] = levels.StageLevel();
    r["createLevel"] = levels.CurCreateLevel();
    r["unlockLevel"] = levels.UnlockLevel();
    r["unlockStage"] = levels.UnlockStageLevel();
    r["gold"] = CurrencyMgr::Instance().CurrentGold();
    const WeaponMgr& weapons = WeaponMgr::Instance();
    r["useWeapon"] = weapons.UseWeaponID();
    // With no weapon in hand the class is an empty string, so the key is still present.
    r["weaponClass"] = weapons.CurWeaponInfo() ? weapons.CurWeaponInfo()->ClassName() : "";
    r["shots"] = weapons.shots;
    r["bulletsInFlight"] = BulletMgr::Instance().InFlight();
    r["poolIdle"] = ObjectPool::Instance().IdleTotal();
    // The doll in play: its key, its balls at the start, the share knocked off, its links.
    if (const DollInfo* doll = DollMgr::Instance().curDollInfo) {
        const float fill = doll->GetFill();
        // JSON has no NaN or infinity, and nlohmann would write either as null; zero keeps this
        // value a number for whoever reads the report.
        r["dollId"] = doll->id;
        r["dollBalls"] = doll->OriginBallCount();
        r["dollFill"] = std::isfinite(fill) ? fill : 0.0f;
        r["brokenLinks"] = doll->breakList.size();
        r["totalLinks"] = doll->connectList.size();
    } else {
        // The same five keys as above, so a reader need not test for them when there is no doll.
        r["dollId"] = 0;
        r["dollBalls"] = 0;
        r["dollFill"] = 0;
        r["brokenLinks"] = 0;
        r["totalLinks"] = 0;
    }
    r["remote"] = RemoteDataToJson(HW::GetRemoteData());
    r["openWindows"] = WindowMgr::Instance().openList();
    r["language"] = SettingsMgr::Instance()->Language();
    r["logErrors"] = engine::Log::Count(engine::LogLevel::Error);
    r["logWarnings"] = engine::Log::Count(engine::LogLevel::Warning);
    // Unlike the doll's keys, this one is left out when the scene has no Launch object, as in the
    // scene built by BuildDollViewScene.
    if (Launch* launch = engine::Scene::Current().FindObjectOfType<Launch>()) r["startupStep"] = launch->initStep;
}

void AddGameFigures(std::vector<engine::platform::Figure>& rows) {
    int onDoll = 0, falling = 0, total = 0;
    if (const DollInfo* doll = DollMgr::Instance().curDollInfo) {
        total = doll->OriginBallCount();
        // GetFill is the share knocked off, so the rest is still on: 200 balls at 0.25 give 200 -
        // 50 = 150. Rounding matters because a float product just under 50 would be cut to 49 and
        // show 151.
        onDoll = total - static_cast<int>(std::lround(doll->GetFill() * static_cast<float>(total)));
        // Falling balls are counted one by one from their own flag, not derived from the share
        // above; empty entries in the dictionary are skipped.
        for (const auto& [key, ball] : doll->miniBallDic)
            if (ball && ball->isBallFall) ++falling;
    }
    rows.push_back({"balls on the doll", fmt::format("{} of {}", onDoll, total)});
    rows.push_back({"balls falling", fmt::format("{}", falling)});
    rows.push_back({"projectiles in flight", fmt::format("{}", BulletMgr::Instance().InFlight())});
    rows.push_back({"objects in the pool", fmt::format("{}", ObjectPool::Instance().IdleTotal())});
    rows.push_back({"game / battle", fmt::format("{} / {}", engine::ToString(GameStateMgr::Instance().curState),
                                                 engine::ToString(BattleMgr::Instance().State()))});
}
