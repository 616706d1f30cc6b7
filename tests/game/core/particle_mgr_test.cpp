/*
 * Follows one effect through its life: created by type at a world position, played, handed back to
 * the object pool when it has run out, then reused by the next request. The test steps the scene
 * one fixed frame at a time, so the return is pinned to an exact frame. Routines, pool and scene
 * are shared by the process, so the test clears them itself at the end.
 */
#include "game/core/particle_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/base/time.h"
#include "engine/render/render_registry.h"
#include "engine/routine/routine.h"
#include "game/core/object_pool.h"

namespace {

TEST(ParticleMgr, EffectGoesBackToThePoolAfterDurationPlusLifetime) {
    engine::Scene::ResetForTests();
    engine::Time::Reset();
    const auto dir = std::filesystem::path(testing::TempDir()) / ("popdoll_particles_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Prefab/Particles");
    // Duration 1 plus lifetime 0.5 gives the 1.5 s awaited below. Since playOnAwake is false, the
    // isPlaying check shows that CreateParticle started the effect.
    std::ofstream(dir / "Prefab/Particles/Effect_Win.json")
        << R"({"name":"Effect_Win","components":[{"type":"ParticleSystem",
              "main":{"duration":1,"loop":false,"startLifetime":0.5,"playOnAwake":false},
              "emission":{"rateOverTime":0,"bursts":[{"time":0,"count":10}]}}]})";
    engine::Resources::SetRoot(dir);
    engine::RegisterRenderComponents();
    ObjectPool::Instance().Clear();
    ObjectPool::Instance().Init();

    EXPECT_EQ(ParticleMgr::Instance().CreateParticle(ParticleType::None, engine::Vector3(0)), nullptr);
    engine::GameObject* effect = ParticleMgr::Instance().CreateParticle(ParticleType::Effect_Win, {1, 2, 3});
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->name(), "Effect_Win(Clone)");
    EXPECT_EQ(effect->transform()->position(), engine::Vector3(1, 2, 3));
    ASSERT_TRUE(effect->GetComponent<RecycleParticle>());
    EXPECT_TRUE(effect->GetComponent<engine::ParticleSystem>()->isPlaying());
    auto frame = [] { engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime); };
    // Stops one frame short of 90, so the checks on either side of the next frame() bracket the
    // moment of return.
    for (int i = 0; i < 89; ++i) frame();
    EXPECT_TRUE(effect->activeSelf());  // 1.5 s is 90 frames
    frame();
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(effect->transform()->parent(), ObjectPool::Instance().PoolTrans());
    EXPECT_EQ(ObjectPool::Instance().IdleCount("Effect_Win(Clone)"), 1u);
    // Asked again, the same object comes back and plays again.
    EXPECT_EQ(ParticleMgr::Instance().CreateParticle(ParticleType::Effect_Win, engine::Vector3(0)), effect);

    // The reused effect is still out here, so routines stop before the objects they may work on
    // are destroyed.
    engine::Routines::StopAllForTests();
    ObjectPool::Instance().Clear();
    engine::Scene::ResetForTests();
    std::filesystem::remove_all(dir);
}

}  // namespace
