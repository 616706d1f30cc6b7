#include "game/core/game_report.h"

#include "engine/base/log.h"
#include "game/battle/battle_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/launch.h"
#include "game/core/local_save.h"
#include "game/economy/currency_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/window_mgr.h"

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
    // The weapon in use as stored; the weapon manager that owns it arrives with the weapons.
    r["useWeapon"] = LocalSave::GetInt("USE_WEAPON", 1005);
    r["openWindows"] = WindowMgr::Instance().openList();
    r["logErrors"] = engine::Log::Count(engine::LogLevel::Error);
    r["logWarnings"] = engine::Log::Count(engine::LogLevel::Warning);
    if (Launch* launch = engine::Scene::Current().FindObjectOfType<Launch>()) r["startupStep"] = launch->initStep;
}
