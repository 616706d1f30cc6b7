// The game booted headless with a chosen weapon, in battle, with the weapon messages recorded
// per frame. Touches go through the battle window's touch area, as a finger's would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/time.h"
#include "game/battle/doll_mgr.h"
#include "game/battle/player_mgr.h"
#include "game/core/local_save.h"
#include "game/core/particle_mgr.h"
#include "game/core/send.h"
#include "game/weapons/bullet_mgr.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/support/game_harness.h"

struct Posted {
    SendType type;
    MsgArgs args;
    std::uint64_t frame;
};

class WeaponGame : public testing::Test {
protected:
    /// The doll's chest and a point of the backdrop well clear of it, as world points.
    static constexpr engine::Vector3 kChest{0, 1.15f, 3.2f};
    static constexpr engine::Vector3 kBackdropLeft{-0.8f, 1.0f, 4.0f};

    /// Boot to the main menu with weapon id chosen, press start, and record weapon traffic.
    /// options.store: the player's store file (a later call on the same file is the next launch).
    void StartBattle(int weaponId, GameHarness::Options options = {}) {
        game.reset();  // one game at a time: the old one's teardown resets what the new one set up
        posted.clear();
        game = std::make_unique<GameHarness>(options);
        LocalSave::SetInt(WeaponMgr::USE_WEAPON, weaponId);
        game->Boot();
        ASSERT_TRUE(game->Click("MainWindow", "Root/btnStart")) << game->lastError;
        game->Frames(2);
        for (SendType type : {SendType::BulletHit, SendType::HitComplete, SendType::CreateBullet,
                              SendType::PlayerCtrlUp, SendType::WeaponFollow, SendType::WeaponFollowRelatives,
                              SendType::RestartGame, SendType::SyncFocus, SendType::HideFocus, SendType::ArcherShot})
            Send::RegisterMsg(
                type, BroadcastCallBack(this, static_cast<std::uintptr_t>(type), [this, type](const MsgArgs& a) {
                    posted.push_back({type, a, engine::Time::frameCount()});
                }));
    }

    static engine::Vector2 Screen(const engine::Vector3& world) { return GameHarness::ScreenPoint(world); }

    /// Press, drag in steps over count frames to `to`, release on the next frame.
    void Stroke(engine::Vector2 from, engine::Vector2 to, int steps = 12) {
        game->Press(from);
        game->Frame();
        for (int i = 1; i <= steps; ++i) {
            game->Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            game->Frame();
        }
        game->Release(to);
    }

    std::vector<const Posted*> Of(SendType type) const {
        std::vector<const Posted*> out;
        for (const Posted& p : posted)
            if (p.type == type) out.push_back(&p);
        return out;
    }
    void ClearPosted() { posted.clear(); }

    /// Effects of that template playing now.
    static std::vector<RecycleParticle*> ActiveEffects(const std::string& name) {
        std::vector<RecycleParticle*> out;
        for (auto* e : engine::Scene::Current().FindObjectsOfType<RecycleParticle>())
            if (e->gameObject()->name() == name + "(Clone)") out.push_back(e);
        return out;
    }

    WeaponInfo* Weapon() const { return WeaponMgr::Instance().CurWeaponInfo(); }
    /// The share of the doll's balls knocked off.
    static float DollFill() {
        const DollInfo* doll = DollMgr::Instance().curDollInfo;
        return doll ? doll->GetFill() : 0.0f;
    }

    std::unique_ptr<GameHarness> game;
    std::vector<Posted> posted;
};
