/*
 * Brings the game from the first scene to the main menu and then drives its frames. Awake prepares
 * the application and its own object, InitClient puts up the loading state and reads the basic
 * tables, and the InitLogic routine initialises the managers, handing a frame back between steps
 * so the loading screen can keep drawing. Update runs alongside that routine, so its first two
 * ticks also happen while later managers are still waiting for their Init.
 */
#include "game/app/launch.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/services.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/battle/player_mgr.h"
#include "game/battle/role_data_mgr.h"
#include "game/core/co_delegator.h"
#include "game/core/game_state_mgr.h"
#include "game/core/object_pool.h"
#include "game/core/sound_mgr.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/rate_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/refdata/ref_data_mgr.h"
#include "game/weapons/bullet_mgr.h"
#include "game/weapons/weapon_mgr.h"

void Launch::Awake() {
    engine::Log::Info(" Launch Awake Begin......");
    // Both helpers are added only if the object does not carry them yet, so a scene may supply its
    // own.
    if (!GetComponent<CoDelegator>()) gameObject()->AddComponent<CoDelegator>();
    if (!GetComponent<SoundMgr>()) gameObject()->AddComponent<SoundMgr>();
    engine::Application::SetTargetFrameRate(60);
    engine::PlatformServices::SetSingleTouch(true);
    engine::PlatformServices::SetKeepScreenOn(true);
    // InitLogic runs on this component and Update ticks from it, so the object has to outlive the
    // scene it started in.
    gameObject()->SetDontDestroyOnLoad();
}

void Launch::InitClient() {
    // The loading window is the first to show a caption.
    SettingsMgr::Instance()->StartLanguage();
    LevelMgr::PrefetchScenery();  // decoded on worker threads while the loading screen comes up
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    // Read before the routine starts, so the tables are there for each manager's Init.
    RefDataMgr::Instance().InitBasic();
    engine::Routines::Start(*this, InitLogic(), "InitLogic");
}

// One manager per frame; step 0 runs at once.
engine::Routine Launch::InitLogic() {
    initStep = 0;
    ObjectPool::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 1;
    CurrencyMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 2;
    BattleMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 3;
    RoleDataMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 4;
    PlayerMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 5;
    DollMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 6;
    WeaponMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 7;
    ShopMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 8;
    BulletMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 9;
    LevelMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 10;
    RateMgr::Instance().Init();
    co_await engine::NextFrame{};
    initStep = 11;
    SettingsMgr::Instance()->Init();
    // Comes last because BattleMgr's handler for entering Main asks LevelMgr and ShopMgr which
    // offer to show, and both must be initialised by then.
    GameStateMgr::Instance().SwitchState(GameState::Main);
}

void Launch::Update() {
    BattleMgr::Instance().Update();
    BulletMgr::Instance().Update();
    // BattleMgr::StartBattle sets Game and a win sets GameOver, so from the win on the doll checks
    // and the weapon stand still while projectiles are still ticked.
    if (BattleMgr::Instance().State() != BattleState::Game) return;
    if (DollInfo* doll = DollMgr::Instance().curDollInfo) {
        doll->ResetPart();
        doll->CheckRemnant();
    }
    WeaponMgr::Instance().Update();
}
