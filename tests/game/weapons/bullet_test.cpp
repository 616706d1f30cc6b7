// Projectiles on the headless game: flight length, which projectiles fly on after a hit, reuse
// by template name, arrows on the bow, and the restart that puts everything away.
#include <set>

#include "engine/physics/collider.h"
#include "game/core/game_layers.h"
#include "game/core/object_pool.h"
#include "game/refdata/ref_weapon.h"
#include "game/weapons/weapon_gun.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

// These tests launch projectiles and follow them through the manager's list and the recorded
// BulletHit messages. Most skip the finger and the player's gun: Probe builds a stand-alone weapon
// from a record, and CreateBullet or a message fires for it. BallRow and HitsOn supply targets
// away from the doll and count what struck them, which is how stopping and flying on are told
// apart. Entries stay in bulletInfoList after a flight and are used again, so several tests
// compare the list's size with the number still in flight.
class BulletTest : public WeaponGame {
protected:
    // Weapon 1001 is brought out but not fired, and the tests that expect an exact list size rely
    // on starting from an empty list.
    void SetUp() override { StartBattle(1001); }

    /// A bare weapon object with the children a weapon needs, behind the doll's left.
    std::unique_ptr<WeaponGunInfo> Probe(int weaponId) {
        // The tree is Probe/weapon/weapon, with the trigger box on the inner one, and Probe/fire
        // beside it.
        engine::GameObject* go = engine::GameObject::Create("Probe");
        engine::GameObject* weapon = engine::GameObject::Create("weapon", go->transform());
        engine::GameObject::Create("weapon", weapon->transform())
            ->AddComponent<engine::BoxCollider>()
            .SetIsTrigger(true);
        engine::GameObject::Create("fire", go->transform());
        // The id must have a record, because the constructor call below dereferences it.
        const RefWeapon* record = RefWeapon::GetRef(weaponId);
        EXPECT_NE(record, nullptr);
        // The object is a WeaponGunInfo whatever the id, so tests vary only the record. Keep the
        // returned pointer alive while its projectiles fly, since each refers back to it through
        // weaponInfo.
        return std::make_unique<WeaponGunInfo>(go, *record);
    }

    /// Three balls on the skin layer in a row along z, half a metre apart (far from the doll).
    std::vector<engine::GameObject*> BallRow() {
        engine::GameObject* row = engine::GameObject::Create("row");
        std::vector<engine::GameObject*> balls;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* ball = engine::GameObject::Create("ball" + std::to_string(i), row->transform());
            ball->SetLayer(GameLayer::Skin);
            // The balls stand at z 2.0, 2.5 and 3.0, so a shot along z meets them one after
            // another.
            ball->transform()->SetPosition({kRowX, 1.0f, 2.0f + 0.5f * static_cast<float>(i)});
            auto& collider = ball->AddComponent<engine::SphereCollider>();
            collider.SetIsTrigger(true);
            collider.SetRadius(0.05f);
            balls.push_back(ball);
        }
        game->Frame();
        return balls;
    }

    // Counts messages, not distinct balls: one ball reported twice adds two. Hits on anything
    // outside the given list are ignored.
    int HitsOn(const std::vector<engine::GameObject*>& balls) const {
        int n = 0;
        for (const Posted* hit : Of(SendType::BulletHit))
            for (engine::GameObject* ball : balls) n += MsgArg<engine::GameObject*>(hit->args, 0) == ball ? 1 : 0;
        return n;
    }

    static constexpr float kRowX = -1.6f;
    static constexpr engine::Quaternion kForward{1, 0, 0, 0};
};

TEST_F(BulletTest, BulletFliesTwentyUnitsWhateverTheTargetThenGoesAway) {
    auto probe = Probe(1001);
    const engine::Vector3 spawn(0, 1.2f, 0.5f);
    // The offset (-1.2, 1.6) has length 2, a tenth of the expected flight, so a projectile that
    // stopped at its target would be caught.
    const engine::Vector3 target = spawn + engine::Vector3(-1.2f, 1.6f, 0);  // 2 units away, over the doll
    BulletMgr::Instance().CreateBullet(spawn, target, kForward, "Bullet1001", probe.get());
    ASSERT_EQ(BulletMgr::Instance().bulletInfoList.size(), 1u);
    BulletInfo& bullet = *BulletMgr::Instance().bulletInfoList[0];
    float farthest = 0;
    int frames = 0;
    // The cap of 120 frames, about twice the flight, ends the loop if the projectile never goes
    // away.
    while (bullet.State == ItemViewState::Use && frames < 120) {
        // Noted before each step, so it keeps the last place the projectile had while in use. That
        // may fall short of 20 by one frame's travel, 20/60, which is the tolerance below.
        farthest = glm::length(bullet.Trans->position() - spawn);
        game->Frame();
        ++frames;
    }
    EXPECT_NEAR(farthest, 20.0f, 20.0f / 60.0f + 1e-3f);
    EXPECT_EQ(bullet.State, ItemViewState::None);
    EXPECT_FALSE(bullet.ItemGO->activeSelf());
    // Twenty units at 20 units a second take 60 frames, plus the frame on which it is put away.
    EXPECT_NEAR(frames, 61, 1);
}

// Pairs a weapon with its hits on the row: 1 for a projectile that stops at the first ball, 3 for
// one that passes through.
struct FlyOnCase {
    int weaponId;
    int hits;  ///< of the three balls in a row
    friend void PrintTo(const FlyOnCase& c, std::ostream* os) { *os << "weapon " << c.weaponId; }
};

class BulletFlyOnTest : public BulletTest, public testing::WithParamInterface<FlyOnCase> {};

// Sniper and rift projectiles fly on through the row; every other stops at its first ball.
TEST_P(BulletFlyOnTest, HitsTheRowAsItsWeaponSays) {
    const auto balls = BallRow();
    auto probe = Probe(GetParam().weaponId);
    const engine::Vector3 spawn(kRowX, 1.0f, 0.8f);
    // Drops what was recorded during setup, so that every hit read below comes from this shot.
    ClearPosted();
    BulletMgr::Instance().CreateBullet(spawn, spawn + engine::Vector3(0, 0, 1), kForward, "Bullet1001", probe.get());
    // Long enough to pass the last ball, 2.2 units ahead, yet half of the one-second flight, so a
    // projectile that flies on is still in use when its state is checked.
    game->Seconds(0.5f);
    EXPECT_EQ(HitsOn(balls), GetParam().hits);
    for (const Posted* hit : Of(SendType::BulletHit))
        EXPECT_FLOAT_EQ(MsgArg<float>(hit->args, 1), probe->RefWeapon().BulletRadius);
    const BulletInfo& bullet = *BulletMgr::Instance().bulletInfoList.back();
    EXPECT_EQ(bullet.State == ItemViewState::Use, GetParam().hits == 3);
}

// All four cases launch the same Bullet1001 template, so the difference can only come from the
// weapon's record.
INSTANTIATE_TEST_SUITE_P(Weapons, BulletFlyOnTest,
                         testing::Values(FlyOnCase{1001, 1}, FlyOnCase{1003, 1}, FlyOnCase{1011, 3},
                                         FlyOnCase{1014, 3}),
                         [](const auto& p) { return "Weapon" + std::to_string(p.param.weaponId); });

TEST_F(BulletTest, HitShowsTheWeaponsImpactEffectWhereTheProjectileIs) {
    const auto balls = BallRow();
    auto probe = Probe(1004);  // the rocket launcher: explosion 1004
    BulletMgr::Instance().CreateBullet({kRowX, 1.0f, 0.8f}, {kRowX, 1.0f, 2.0f}, kForward, "Bullet1004", probe.get());
    // The ball is 1.2 units ahead, so the hit falls well inside this time and the effect is looked
    // for while it is still showing.
    game->Seconds(0.15f);
    ASSERT_EQ(HitsOn(balls), 1);
    const auto effects = ActiveEffects("Effect_Hit1004");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_NEAR(effects[0]->transform()->position().x, kRowX, 1e-4f);
    // The effect appears where the projectile was at the hit, not at the ball's centre. At the
    // rifle's 20 units a second one frame covers 0.33, and the ball's radius adds 0.05, so 0.4 is
    // enough.
    EXPECT_NEAR(effects[0]->transform()->position().z, 2.0f, 0.4f);
}

TEST_F(BulletTest, WeaponsWithTheSameProjectileShareIdleOnes) {
    auto rifle = Probe(1001);
    auto doubleGun = Probe(1002);  // also Bullet1001
    BulletMgr& bullets = BulletMgr::Instance();
    // Fired straight up from above the doll, so nothing cuts the flights short and both last their
    // full second.
    const engine::Vector3 spawn(0, 3.0f, 0.5f), up(0, 6.0f, 0.5f);
    bullets.CreateBullet(spawn, up, kForward, "Bullet1001", rifle.get());
    bullets.CreateBullet(spawn, up, kForward, "Bullet1001", doubleGun.get());
    ASSERT_EQ(bullets.bulletInfoList.size(), 2u) << "busy projectiles are not shared";
    game->Seconds(1.1f);
    EXPECT_EQ(bullets.InFlight(), 0);
    const engine::GameObject* first = bullets.bulletInfoList[0]->ItemGO.Get();
    // The guns fire in the opposite order this time. Entry 0 keeps its object but now belongs to
    // the double gun, which shows that the owner is set again on each use.
    bullets.CreateBullet(spawn, up, kForward, "Bullet1001", doubleGun.get());
    bullets.CreateBullet(spawn, up, kForward, "Bullet1001", rifle.get());
    EXPECT_EQ(bullets.bulletInfoList.size(), 2u);
    EXPECT_EQ(bullets.bulletInfoList[0]->ItemGO.Get(), first);
    EXPECT_EQ(bullets.bulletInfoList[0]->weaponInfo, doubleGun.get());
    // Another template is never taken for it.
    bullets.CreateBullet(spawn, up, kForward, "Bullet1003", rifle.get());
    EXPECT_EQ(bullets.bulletInfoList.size(), 3u);
    EXPECT_EQ(bullets.bulletInfoList[2]->ItemGO->name(), "Bullet1003(Clone)");
}

TEST_F(BulletTest, WeaponWithoutProjectileFiresNone) {
    auto knife = Probe(1005);  // BulletID 0
    // The pointer is passed as WeaponInfo*, as in the other messages here that name a weapon.
    Send::SendMsg(SendType::CreateBullet,
                  {engine::Vector3(0), engine::Vector3(0, 1, 3), kForward, static_cast<WeaponInfo*>(knife.get())});
    // The list itself stays empty: no entry is made at all, not merely one that is idle.
    EXPECT_TRUE(BulletMgr::Instance().bulletInfoList.empty());
}

TEST_F(BulletTest, ArrowSitsOnTheMuzzleUntilShotThenReachesTheAimInATenthOfASecond) {
    auto bow = Probe(1001);
    engine::Transform* muzzle = bow->FireTR();
    // High above the doll, so the arrow meets nothing on its way.
    muzzle->SetPosition({0.5f, 3.0f, 0.5f});
    Send::SendMsg(SendType::CreateArrowBullet, {static_cast<WeaponInfo*>(bow.get())});
    BulletInfo* arrow = BulletMgr::Instance().archerBullet;
    ASSERT_NE(dynamic_cast<BulletArrowInfo*>(arrow), nullptr);
    EXPECT_EQ(arrow->Trans->parent(), muzzle);
    game->Frames(10);
    EXPECT_LT(glm::length(arrow->Trans->position() - muzzle->position()), 1e-5f) << "loaded arrows wait";

    const engine::Vector3 aim(0.5f, 3.0f, 2.5f);
    // The message carries the way from muzzle to aim, here (0, 0, 2). Flown at ten times that per
    // second, it is 20 units a second and reaches the aim in 0.1 s, the six frames below.
    Send::SendMsg(SendType::ArcherShot, {aim - muzzle->position()});
    // The manager lets go of the arrow the moment it is shot, but the entry lives on in the list,
    // so the local pointer can still follow it.
    EXPECT_EQ(BulletMgr::Instance().archerBullet, nullptr);
    game->Frames(6);
    EXPECT_LT(glm::length(arrow->Trans->position() - aim), 1e-3f);
    game->Frames(10);
    EXPECT_GT(arrow->Trans->position().z, aim.z) << "and flies on";
    Send::SendMsg(SendType::ArcherShot, {engine::Vector3(0, 0, 1)});  // nothing loaded: ignored
}

TEST_F(BulletTest, RestartPutsEveryProjectileAwayAndForgetsTheLoadedArrow) {
    auto rifle = Probe(1001);
    BulletMgr& bullets = BulletMgr::Instance();
    for (int i = 0; i < 4; ++i) bullets.CreateBullet({0, 3, 0.5f}, {0, 6, 0.5f}, kForward, "Bullet1001", rifle.get());
    Send::SendMsg(SendType::CreateArrowBullet, {static_cast<WeaponInfo*>(rifle.get())});
    // Four projectiles and the loaded arrow: an arrow waiting on the muzzle counts as in flight
    // too.
    ASSERT_EQ(bullets.InFlight(), 5);
    Send::SendMsg(SendType::RestartGame);
    EXPECT_EQ(bullets.InFlight(), 0);
    EXPECT_EQ(bullets.archerBullet, nullptr);
    for (const auto& b : bullets.bulletInfoList) EXPECT_FALSE(b->ItemGO->activeSelf());
    // The arrow was created last and hung on the muzzle, so it has to be moved under the pool as
    // well as switched off, or it would go on following the weapon.
    EXPECT_EQ(bullets.bulletInfoList.back()->Trans->parent(), ObjectPool::Instance().PoolTrans());
}

TEST_F(BulletTest, SteadyFireReusesProjectilesSoTheListStopsGrowing) {
    // Changes from the rifle of SetUp to the gun with the largest spray, the hardest case for
    // reuse.
    Send::SendMsg(SendType::ChooseWeapon, {1011});
    ClearPosted();
    game->Press(Screen(kChest));
    game->Seconds(6.0f);
    // A pellet lives 1 s and a shot comes every 0.5 s: never more than three shots of 16 at once.
    const std::size_t listed = BulletMgr::Instance().bulletInfoList.size();
    EXPECT_LE(listed, 3u * 16u);
    // One message is sent per pellet, so this asks that each entry served three times on average.
    // About 12 shots of at least 10 pellets give 120 or more messages, against a list of at most
    // 48.
    EXPECT_GE(Of(SendType::CreateBullet).size(), 3 * listed);
}

}  // namespace
