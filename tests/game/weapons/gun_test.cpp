// The firearms on the headless game: the rifle's firing cycle, the double gun's pair, the rift
// gun's spray and the flamethrower's stream and its sound, each driven by a finger on the battle window.
#include <chrono>
#include <map>
#include <set>
#include <string>

#include "engine/base/math.h"
#include "game/core/game_layers.h"
#include "game/core/object_pool.h"
#include "game/core/sound_mgr.h"
#include "game/weapons/weapon_gun.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

class GunTest : public WeaponGame {
protected:
    /// Press on the doll's chest; returns the frame the press was delivered on.
    std::uint64_t PressChest() {
        game->Press(Screen(kChest));
        game->Frame();
        return engine::Time::frameCount();
    }
    /// CreateBullet messages by frame.
    std::map<std::uint64_t, std::vector<const Posted*>> ShotsByFrame() const {
        std::map<std::uint64_t, std::vector<const Posted*>> out;
        for (const Posted* p : Of(SendType::CreateBullet)) out[p->frame].push_back(p);
        return out;
    }
};

TEST_F(GunTest, RifleFiresOnTheFirstTickAfterThePressThenEveryEighthFrame) {
    StartBattle(1001);  // ShotTime 0.12 s: 7.2 frames, so the dropped overshoot makes it 8
    const std::uint64_t press = PressChest();
    game->Frames(59);
    game->Release(Screen(kChest));
    game->Frame();
    const auto shots = ShotsByFrame();
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots.begin()->first, press);
    std::vector<std::uint64_t> gaps;
    for (auto it = std::next(shots.begin()); it != shots.end(); ++it) gaps.push_back(it->first - std::prev(it)->first);
    EXPECT_EQ(gaps, std::vector<std::uint64_t>(7, 8));
    for (const auto& [frame, list] : shots) EXPECT_EQ(list.size(), 1u);

    // The release re-arms the interval: the next press fires at once.
    ClearPosted();
    game->Frames(3);
    const std::uint64_t again = PressChest();
    ASSERT_FALSE(ShotsByFrame().empty());
    EXPECT_EQ(ShotsByFrame().begin()->first, again);
    EXPECT_EQ(WeaponMgr::Instance().shots, 9);
}

TEST_F(GunTest, ProjectilesFlyFromTheMuzzleTowardTheAimAndHitTheDoll) {
    StartBattle(1001);
    PressChest();
    game->Frames(20);
    const auto created = Of(SendType::CreateBullet);
    ASSERT_GE(created.size(), 2u);
    auto* gun = dynamic_cast<WeaponGunInfo*>(Weapon());
    ASSERT_NE(gun, nullptr);
    EXPECT_LT(glm::length(MsgArg<engine::Vector3>(created.back()->args, 1) - gun->endPos), 1e-5f);
    EXPECT_LT(gun->endPos.z, 3.6f) << "the aim is on the doll, not the backdrop";
    const auto hits = Of(SendType::BulletHit);
    ASSERT_FALSE(hits.empty());
    EXPECT_FLOAT_EQ(MsgArg<float>(hits[0]->args, 1), gun->RefWeapon().BulletRadius);
    EXPECT_GT(DollFill(), 0.0f);
}

TEST_F(GunTest, DoubleGunSendsTwoProjectilesPointTwoApartWithOneMuzzleEffect) {
    StartBattle(1002);
    const std::uint64_t press = PressChest();
    const auto shots = ShotsByFrame();
    ASSERT_EQ(shots.count(press), 1u);
    const auto& pair = shots.at(press);
    ASSERT_EQ(pair.size(), 2u);
    const engine::Vector3 a = MsgArg<engine::Vector3>(pair[0]->args, 1);
    const engine::Vector3 b = MsgArg<engine::Vector3>(pair[1]->args, 1);
    EXPECT_NEAR(a.x - b.x, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
    EXPECT_EQ(ActiveEffects("Effect_Fire1001").size(), 1u);
    EXPECT_EQ(BulletMgr::Instance().InFlight(), 2);
}

TEST_F(GunTest, RiftShotSendsTenToSixteenProjectilesAroundTheAim) {
    StartBattle(1011);  // ShotTime 0.5 s
    PressChest();
    game->Seconds(2.4f);
    const auto shots = ShotsByFrame();
    ASSERT_EQ(shots.size(), 5u);
    const auto* gun = dynamic_cast<WeaponGunInfo*>(Weapon());
    ASSERT_NE(gun, nullptr);
    std::set<std::size_t> counts;
    for (const auto& [frame, list] : shots) {
        SCOPED_TRACE(frame);
        EXPECT_GE(list.size(), 10u);
        EXPECT_LE(list.size(), 16u);
        counts.insert(list.size());
        const engine::Vector3 aim = MsgArg<engine::Vector3>(list[0]->args, 1);
        EXPECT_LT(glm::length(aim - gun->endPos), 1e-5f) << "the first goes to the aim itself";
        for (std::size_t i = 1; i < list.size(); ++i) {
            const engine::Vector3 t = MsgArg<engine::Vector3>(list[i]->args, 1);
            EXPECT_FLOAT_EQ(t.z, aim.z);
            const float r = glm::length(engine::Vector2(t.x - aim.x, t.y - aim.y));
            EXPECT_GE(r, 0.2f - 1e-4f);
            EXPECT_LE(r, 0.35f + 1e-4f);
        }
    }
    EXPECT_GT(counts.size(), 1u) << "the spray's size varies from shot to shot";
    // Rift pellets fly on after a hit: more hits than pellets that met the doll first.
    EXPECT_FALSE(Of(SendType::BulletHit).empty());
}

TEST_F(GunTest, StreamSwitchesItsVolumeOnAfterPointTwoSecondsAndGoesBackAfterTheRelease) {
    StartBattle(1007);
    const std::uint64_t press = PressChest();
    auto* gun = dynamic_cast<WeaponFireInfo*>(Weapon());
    ASSERT_NE(gun, nullptr);
    NatureProxy* stream = gun->natureProxy.Get();
    ASSERT_NE(stream, nullptr) << "the first tick starts the stream";
    EXPECT_EQ(stream->transform()->parent(), gun->FireTR());
    EXPECT_TRUE(Of(SendType::CreateBullet).empty()) << "a stream fires no projectiles";
    engine::GameObject* volume = stream->triggerTR->gameObject();
    EXPECT_FALSE(volume->activeSelf());

    game->Frames(5);
    game->Release(Screen(kChest));
    game->Frame();  // released at 0.1 s
    EXPECT_EQ(gun->natureProxy.Get(), nullptr);
    game->Frames(4);  // 0.167 s
    EXPECT_FALSE(volume->activeSelf());
    EXPECT_TRUE(Of(SendType::BulletHit).empty());
    game->Frames(3);  // 0.217 s
    EXPECT_TRUE(volume->activeSelf()) << "the volume still comes on after the release";
    EXPECT_TRUE(stream->gameObject()->activeSelf());
    game->Frames(3);  // 0.267 s
    EXPECT_TRUE(stream->gameObject()->activeSelf());
    game->Frames(3);  // 0.317 s
    EXPECT_FALSE(stream->gameObject()->activeSelf()) << "back in the pool 0.2 s after the release";
    EXPECT_EQ(ObjectPool::Instance().IdleCount("Effect_Fire1005(Clone)"), 1u);

    const auto hits = Of(SendType::BulletHit);
    ASSERT_FALSE(hits.empty()) << "balls inside the volume when it comes on are hit";
    for (const Posted* hit : hits) {
        EXPECT_GE(hit->frame, press + 12);
        EXPECT_EQ(MsgArg<float>(hit->args, 1), 0.0f);
    }
}

// The roar and the spray repeat for as long as the stream is held and die away after the release.
TEST_F(GunTest, AStreamsSoundLoopsWhileHeldAndFadesOutOnRelease) {
    for (const int weapon : {1007, 1008}) {
        SCOPED_TRACE(weapon);
        StartBattle(weapon);
        PressChest();
        const engine::AudioSource& loop = *SoundMgr::Instance()->loopSource();
        ASSERT_TRUE(loop.isPlaying());
        EXPECT_EQ(loop.clip()->name(), "Sound" + std::to_string(weapon));
        EXPECT_TRUE(loop.loop());
        // Held well past the clip's length, on the wall clock (the dummy driver plays in real time).
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<float>(loop.clip()->length() * 1.5f);
        while (std::chrono::steady_clock::now() < until) game->Frame();
        EXPECT_TRUE(loop.isPlaying());

        game->Release(Screen(kChest));
        game->Frame();
        EXPECT_FALSE(loop.isPlaying());
        EXPECT_EQ(loop.fadingClips(), 1) << "let go, it fades rather than stopping dead";
    }
}

TEST_F(GunTest, StreamOfTheNextPressWaitsForTheRunningInterval) {
    StartBattle(1007);  // ShotTime 0.1 s: 6 frames
    PressChest();
    game->Frames(2);
    game->Release(Screen(kChest));
    game->Frame();
    auto* gun = dynamic_cast<WeaponFireInfo*>(Weapon());
    ASSERT_NE(gun, nullptr);
    const std::uint64_t again = PressChest();
    EXPECT_EQ(gun->natureProxy.Get(), nullptr) << "the interval that was running is not re-armed";
    std::uint64_t started = 0;
    for (int i = 0; i < 6 && !started; ++i) {
        game->Frame();
        if (gun->natureProxy) started = engine::Time::frameCount();
    }
    ASSERT_NE(started, 0u);
    EXPECT_GE(started, again + 2);
    EXPECT_LE(started, again + 3);
}

TEST_F(GunTest, WaterGunStreamsLikeTheFlamethrower) {
    StartBattle(1008);
    PressChest();
    auto* gun = dynamic_cast<WeaponWaterInfo*>(Weapon());
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->natureProxy.Get(), nullptr);
    EXPECT_EQ(gun->natureProxy->gameObject()->name(), "Effect_Fire1006(Clone)");
    game->Seconds(0.5f);
    EXPECT_FALSE(Of(SendType::BulletHit).empty());
}

}  // namespace

namespace {

// A ball of the skin layer that no hit knocks off (it belongs to no doll), standing in a stream.
TEST_F(GunTest, ABallThatStaysInAStreamIsHitAgainEveryPointTwoSeconds) {
    StartBattle(1007);
    auto* gun = dynamic_cast<WeaponFireInfo*>(Weapon());
    ASSERT_NE(gun, nullptr);
    // Aim at the backdrop beside the doll; once the gun has turned (0.1 s), put one ball on the
    // flame's line 2 m ahead of the nozzle and one 0.25 m off it at 3 m: inside the flame's
    // widening volume, where a narrow beam along the line would miss it.
    game->Press(Screen(kBackdropLeft));
    game->Frame();
    game->Frames(9);
    const engine::Transform* muzzle = gun->FireTR();
    std::vector<engine::GameObject*> balls;
    for (const engine::Vector3& at : {muzzle->position() + muzzle->forward() * 2.0f,
                                      muzzle->position() + muzzle->forward() * 3.0f + muzzle->right() * 0.25f}) {
        engine::GameObject* ball = engine::GameObject::Create("StayingBall");
        ball->SetLayer(GameLayer::Skin);
        ball->transform()->SetPosition(at);
        auto& sphere = ball->AddComponent<engine::SphereCollider>();
        sphere.SetRadius(0.04f);
        sphere.SetIsTrigger(true);
        balls.push_back(ball);
    }
    game->Frames(65);  // the volume is on from 0.2 s: the entry, then every 0.2 s up to 1.25 s
    for (engine::GameObject* ball : balls) {
        int reports = 0;
        for (const Posted* hit : Of(SendType::BulletHit)) reports += MsgArg<engine::GameObject*>(hit->args, 0) == ball;
        EXPECT_GE(reports, 5) << ball->transform()->position().x;
        EXPECT_LE(reports, 7);
    }
    game->Release(Screen(kBackdropLeft));
    game->Seconds(0.5f);
    const auto total = Of(SendType::BulletHit).size();
    game->Seconds(0.5f);
    EXPECT_EQ(Of(SendType::BulletHit).size(), total) << "a stream put back reports nothing";
}

}  // namespace
