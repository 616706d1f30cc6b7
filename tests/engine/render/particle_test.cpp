// Particle systems: a non-looping burst lives its duration plus its lifetime, bursts and rates
// emit what they say, Stop and emission switches reach the children, simulation space decides
// whether moving the emitter drags its particles, and colour and size follow the lifetime.
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// Runs particle systems on a fixed 60 Hz clock and compares counts, states and collected instances
// with values worked out from the settings. Tests configure a system after adding it, when it is
// already playing, and nothing is emitted until the first Step. Step advances every system through
// SimulateAll, so parents and children share the same clock. The burst helper turns off rate and
// speed, leaving one burst at time zero as the only source of particles.
ParticleSystem& Burst(GameObject* go, int count, float duration, float lifetime) {
    auto& ps = go->AddComponent<ParticleSystem>();
    ps.main.duration = duration;
    ps.main.loop = false;
    ps.main.startLifetime = lifetime;
    ps.main.startSpeed = 0.0f;
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{0.0f, count, 1, 0.01f}};
    return ps;
}

// The small margin stops rounding in the summed t from adding a step: 0.5 s must be 30 steps, even
// if t ends a hair below 0.5.
void Step(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) ParticleSystem::SimulateAll(1.0f / 60);
}

TEST_F(SceneTest, NonLoopingBurstPlaysForDurationPlusLifetime) {
    ParticleSystem& ps = Burst(GameObject::Create("Effect"), 25, 1.0f, 0.5f);
    EXPECT_TRUE(ps.isPlaying()) << "play on awake";
    Step(1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 25);
    // The burst left in the first step, so 30 more steps bring its particles to their 0.5 s
    // lifetime, while the system is only at 31/60 s of its 1 s duration.
    Step(0.5f);
    EXPECT_EQ(ps.particleCount(), 0) << "each particle lives its start lifetime";
    EXPECT_TRUE(ps.isPlaying()) << "the system plays out its duration";
    // 33 more steps make 64, about 1.07 s, which is past the duration with no particle left.
    Step(0.55f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    Step(1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 25) << "playing again restarts the cycle";
}

TEST_F(SceneTest, RateAndRepeatingBurstsEmitTheirCount) {
    auto& ps = GameObject::Create("Rain")->AddComponent<ParticleSystem>();
    ps.main.duration = 1.0f;
    ps.main.loop = true;
    // Longer than the whole test, so no particle expires and the count equals what was emitted.
    ps.main.startLifetime = 10.0f;
    ps.emission.rateOverTime = 30;
    // Start time, count, repeats and interval: five particles at 0.25 s and again at 0.75 s of
    // each one-second cycle.
    ps.emission.bursts = {{0.25f, 5, 2, 0.5f}};
    Step(2.0f);
    // Two seconds of 30 a second, and two cycles of two bursts of five.
    EXPECT_NEAR(ps.particleCount(), 60 + 20, 1);
    // Another second would emit about 40 particles, so only the limit can hold the count at 10.
    // Clear removes the 80 or so already alive.
    ps.main.maxParticles = 10;
    ps.Clear();
    Step(1.0f);
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST_F(SceneTest, StopAndEmissionReachTheChildren) {
    GameObject* parent = GameObject::Create("Fire");
    GameObject* child = GameObject::Create("Smoke", parent->transform());
    for (GameObject* go : {parent, child}) {
        auto& ps = go->AddComponent<ParticleSystem>();
        // Outlasts the 1.5 s simulated here, so a count changes only through emission or clearing.
        ps.main.startLifetime = 5.0f;
        ps.emission.rateOverTime = 60;
    }
    auto* fire = parent->GetComponent<ParticleSystem>();
    auto* smoke = child->GetComponent<ParticleSystem>();
    Step(0.5f);
    fire->SetEmissionEnabled(false);
    const int fireBefore = fire->particleCount(), smokeBefore = smoke->particleCount();
    Step(0.5f);
    EXPECT_EQ(fire->particleCount(), fireBefore);
    EXPECT_EQ(smoke->particleCount(), smokeBefore) << "emission off reaches the child";
    EXPECT_TRUE(smoke->isPlaying());
    // Emission goes back on so that Stop alone accounts for the steady count that follows.
    fire->SetEmissionEnabled(true);
    fire->Stop();
    EXPECT_TRUE(smoke->isStopped());
    Step(0.5f);
    EXPECT_EQ(smoke->particleCount(), smokeBefore) << "stopped: no new particles, old ones live on";
    fire->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(smoke->particleCount(), 0);
    fire->Play(false);
    EXPECT_TRUE(fire->isPlaying());
    EXPECT_FALSE(smoke->isPlaying()) << "without children only the system itself plays";
}

TEST_F(SceneTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
    for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
        GameObject* go = GameObject::Create("Emitter");
        ParticleSystem& ps = Burst(go, 1, 5.0f, 5.0f);
        ps.main.simulationSpace = space;
        // Without a shape, and with zero speed, the particle starts and stays at the emitter's
        // origin, so x shows only the effect of the move.
        ps.shape.enabled = false;
        Step(1.0f / 60);
        go->transform()->SetPosition({3, 0, 0});
        std::vector<ParticleInstance> drawn;
        // No step runs after the move, so a local particle has to pick up the emitter's current
        // transform when it is collected.
        ps.CollectInstances(drawn);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_FLOAT_EQ(drawn[0].position.x, space == ParticleSystemSimulationSpace::Local ? 3.0f : 0.0f);
        Object::DestroyImmediate(go);
    }
}

TEST_F(SceneTest, GravityShapeAndLifetimeCurves) {
    ParticleSystem& ps = Burst(GameObject::Create("Sparks"), 200, 5.0f, 2.0f);
    ps.main.startSpeed = 2.0f;
    ps.main.gravityModifier = 1.0f;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.shape.shapeType = ParticleShapeType::Cone;
    ps.shape.angle = 20;
    ps.shape.radius = 0.1f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color.keys = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 0, 0, 0)}};
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size.keys = {{0, 1}, {1, 0}};
    Step(1.0f);
    // The burst comes out at the end of the first step, so the particles have flown 59 steps.
    const float t = 59.0f / 60;
    // Sideways share of the speed at the cone's edge, about 0.34. With the 0.1 radius and a speed
    // of 2 it limits the sideways distance to about 0.77.
    const float spread = std::sin(20.0f * 3.14159265f / 180);
    std::vector<ParticleInstance> drawn;
    ps.CollectInstances(drawn);
    ASSERT_EQ(drawn.size(), 200u);
    for (const ParticleInstance& p : drawn) {
        // Out along +Z within the cone's 20 degrees, pulled down by 9.81 m/s².
        EXPECT_GT(p.position.z, 2.0f * t * std::cos(20.0f * 3.14159265f / 180) - 1e-3f);
        EXPECT_LE(p.position.z, 2.0f * t + 1e-3f);
        // Adding the fall, about 4.74 after 59 steps, back to y leaves only the sideways flight.
        // Gravity acts along y, so the z limits above need no such correction.
        EXPECT_LT(std::hypot(p.position.x, p.position.y + 0.5f * 9.81f * t * t), 0.1f + 2.0f * t * spread + 1e-3f);
        // The particles are 59/120 through their 2 s life, so a curve from 1 to 0 gives about
        // 0.508, within the tolerance of 0.5. Alpha and size follow the same line.
        EXPECT_NEAR(p.color.g, 0.5f, 0.02f);
        EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
        EXPECT_NEAR(p.size, 0.5f, 0.02f);
    }
}

TEST_F(SceneTest, DisabledSystemsNeitherSimulateNorKeepParticles) {
    GameObject* go = GameObject::Create("Effect");
    // A 3 s lifetime means that only the deactivation can empty the system here.
    ParticleSystem& ps = Burst(go, 10, 1.0f, 3.0f);
    Step(1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 10);
    go->SetActive(false);
    // Checked without a step in between: deactivating clears the particles at once.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());
    go->SetActive(true);
    EXPECT_TRUE(ps.isPlaying()) << "play on awake plays again when enabled";
}

}  // namespace
}  // namespace render_test
