/*
 * Copies the current values of the game's managers into a JSON object under fixed keys. It only
 * reads game state, and it adds to the object passed in, overwriting keys of the same name and
 * leaving others alone.
 */
#include "game/core/game_report.h"

#include "engine/base/log.h"
#include "game/battle/battle_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/launch.h"
#include "game/economy/currency_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/bullet_mgr.h"
#include "game/weapons/weapon_mgr.h"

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
    // The weapon info may be null, in which case the class is reported as an empty string, so the
    // key is present either way.
    r["weaponClass"] = weapons.CurWeaponInfo() ? weapons.CurWeaponInfo()->ClassName() : "";
    r["shots"] = weapons.shots;
    r["bulletsInFlight"] = BulletMgr::Instance().InFlight();
    r["openWindows"] = WindowMgr::Instance().openList();
    r["logErrors"] = engine::Log::Count(engine::LogLevel::Error);
    r["logWarnings"] = engine::Log::Count(engine::LogLevel::Warning);
    // The key is written only when the current scene holds a Launch, so a reader must allow for
    // its absence.
    if (Launch* launch = engine::Scene::Current().FindObjectOfType<Launch>()) r["startupStep"] = launch->initStep;
}
