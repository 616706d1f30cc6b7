// Particle emission, simulation and the list of live systems.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// Runs each particle system through its emission cycle and moves its particles. SimulateAll calls
// Advance on the registered systems; Advance first ages and moves existing particles, then works
// out which stretch of the cycle the step covers. EmitSpan turns that stretch into particle counts
// from the rate and the bursts, and EmitOne fills in each particle from the shape and the start
// ranges. CollectInstances later reads the same list for drawing. Emission over time needs the
// Playing state, but particles already out keep moving after a Stop.
constexpr float kPi = 3.14159265358979f;
const Vector3 kGravity(0, -9.81f, 0);

std::uint32_t NextSeed() {
    // Systems draw from their own streams, seeded in creation order: deterministic runs, and the
    // game's shared generator never sees how many sparks flew.
    static std::uint32_t counter = 0;
    // Setting the low bit keeps the seed from being zero, a value the xorshift in Random01 could
    // never leave.
    return (++counter * 0x9E3779B9u) | 1u;
}

}  // namespace

// Keys must be in ascending time. Times outside them take the nearest end, and an empty gradient
// gives white, which leaves a multiplied colour unchanged.
Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            const float span = keys[i].first - keys[i - 1].first;
            // Between keys at 0.2 and 0.6, t = 0.3 blends a quarter of the way. Two keys at one
            // time make a step: that exact time takes the earlier colour, anything later starts
            // from the second.
            return Color::Lerp(keys[i - 1].second, keys[i].second, span > 0 ? (t - keys[i - 1].first) / span : 1.0f);
        }
    return keys.back().second;
}

// Follows the same key rules as ColorGradient::Evaluate; an empty curve gives 1, which leaves a
// multiplied size as it was.
float Curve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            const float span = keys[i].first - keys[i - 1].first;
            const float f = span > 0 ? (t - keys[i - 1].first) / span : 1.0f;
            return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * f;
        }
    return keys.back().second;
}

ParticleSystem::ParticleSystem() : random_(NextSeed()) {}

void ParticleSystem::SimulateAll(float dt) {
    // A copy: a system's owner may be disabled while we walk.
    const std::vector<ParticleSystem*> systems = all();
    for (ParticleSystem* system : systems) system->Advance(dt);
}

void ParticleSystem::OnEnable() {
    Join();
    if (main.playOnAwake) Play(false);
}

// Resetting the state matters as well as clearing: Play skips a system still marked Playing, so
// without it the next enable would not restart the clock.
void ParticleSystem::OnDisable() {
    Leave();
    particles_.clear();
    state_ = State::Stopped;
}

// Chooses the targets for Play, Stop, Clear and SetEmissionEnabled. Without a game object there is
// no hierarchy to search, so the system acts on itself alone.
std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !gameObject()) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        // Playing again does not restart a running system. A one-shot whose cycle is over still
        // counts as Playing until its last particle dies, so Play has no effect in that interval
        // either.
        if (p->state_ == State::Playing) continue;
        p->state_ = State::Playing;
        p->time_ = 0;
        p->emitCarry_ = 0;
        p->cycleDone_ = false;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->state_ = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

void ParticleSystem::SetEmissionEnabled(bool enabled, bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->emission.enabled = enabled;
}

bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing && emission.enabled && !cycleDone_ && time_ >= main.startDelay;
}

// The top 24 bits fit a float exactly, so the result stays in [0, 1) and cannot round up to 1; the
// largest is 16777215 / 16777216.
float ParticleSystem::Random01() {
    // xorshift32
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

// A constant draws no random number, so turning one into a range shifts every later value in this
// system's stream.
float ParticleSystem::Range(const MinMax& v) {
    return v.isConstant() ? v.min : v.min + (v.max - v.min) * Random01();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the limit the particle is dropped, not postponed; EmitSpan has already taken it off the
    // carry.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Vector3 position(0);
    Vector3 direction(0, 0, 1);
    if (shape.enabled) {
        const float thickness = std::clamp(shape.radiusThickness, 0.0f, 1.0f);
        switch (shape.shapeType) {
            case ParticleShapeType::Sphere:
            case ParticleShapeType::Hemisphere: {
                // Uniform z with a uniform angle covers the sphere evenly; picking two uniform
                // angles would crowd the poles.
                const float z = Random01() * 2 - 1;
                const float phi = Random01() * 2 * kPi;
                const float r = std::sqrt(std::max(0.0f, 1 - z * z));
                direction = {r * std::cos(phi), r * std::sin(phi), z};
                if (shape.shapeType == ParticleShapeType::Hemisphere) direction.z = std::fabs(direction.z);
                const float inner = 1 - thickness;
                // The cube root spreads particles evenly by volume. At thickness 1 a draw of 0.125
                // gives 0.5, since half the radius encloses an eighth of the ball; at thickness 0
                // reach is 1 and all start on the surface.
                const float reach = std::cbrt(inner * inner * inner + (1 - inner * inner * inner) * Random01());
                position = direction * (shape.radius * reach);
                break;
            }
            case ParticleShapeType::Cone:
            case ParticleShapeType::Circle: {
                const float phi = Random01() * 2 * kPi;
                const float inner = 1 - thickness;
                // The square root does the same by area: at thickness 1 a draw of 0.25 gives 0.5.
                const float rho = std::sqrt(inner * inner + (1 - inner * inner) * Random01());
                const Vector3 radial(std::cos(phi), std::sin(phi), 0);
                position = radial * (shape.radius * rho);
                if (shape.shapeType == ParticleShapeType::Circle) {
                    direction = radial;
                } else {
                    // Points further out lean further: the cone's angle at its rim.
                    const float theta = std::clamp(shape.angle, 0.0f, 90.0f) * kPi / 180.0f * rho;
                    // An angle of 30 degrees tilts a particle at half the radius by 15 degrees and
                    // one at the rim by the full 30.
                    direction = {radial.x * std::sin(theta), radial.y * std::sin(theta), std::cos(theta)};
                }
                break;
            }
            case ParticleShapeType::Box:
                // Box sizes are full edge lengths, and the direction stays at the default +Z.
                position = {(Random01() - 0.5f) * shape.boxSize.x, (Random01() - 0.5f) * shape.boxSize.y,
                            (Random01() - 0.5f) * shape.boxSize.z};
                break;
        }
    }
    Particle p;
    const float speed = Range(main.startSpeed);
    // World particles are converted once at birth, so moving the object later does not drag them
    // along. Local ones stay in the object's space until CollectInstances.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World && transform()) {
        p.position = transform()->TransformPoint(position);
        p.velocity = transform()->TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    p.age = 0;
    // The floor keeps the division by lifetime in CollectInstances away from zero.
    p.lifetime = std::max(Range(main.startLifetime), 1e-4f);
    p.size = Range(main.startSize);
    p.rotation = Range(main.startRotation) * kPi / 180.0f;
    p.color = main.startColor.min == main.startColor.max
                  ? main.startColor.min
                  : Color::Lerp(main.startColor.min, main.startColor.max, Random01());
    particles_.push_back(p);
}

void ParticleSystem::EmitSpan(float from, float to) {
    if (!emission.enabled) return;
    // Fractions carry over between steps: a rate of 10 with steps of 0.016 adds 0.16 each time, so
    // the seventh step reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += emission.rateOverTime * (to - from);
    const int due = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(due);
    Emit(due);
    for (const ParticleBurst& burst : emission.bursts)
        for (int k = 0; k < std::max(burst.cycles, 1); ++k) {
            const float t = burst.time + static_cast<float>(k) * burst.interval;
            // The half-open test makes a burst on the border of two adjoining spans fire once. A
            // burst at exactly the duration does not fire, as spans end there.
            if (t >= from && t < to) Emit(burst.count);
        }
}

void ParticleSystem::Advance(float dt) {
    if (dt < 0) return;
    // Move what is out.
    Vector3 gravity = kGravity * main.gravityModifier;
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local && transform())
        gravity = transform()->InverseTransformDirection(gravity);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put so that it is processed too. Removal
            // is cheap, but the list does not keep birth order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Exact for constant gravity, whatever the frame time.
        p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
        // Velocity changes after position because the position formula needs the velocity from the
        // start of the step.
        p.velocity += gravity * dt;
        ++i;
    }
    if (state_ != State::Playing) return;

    // Emit for the stretch of the cycle this step covers ([from, to), delay excluded).
    const float delay = std::max(main.startDelay, 0.0f);
    // A positive minimum guarantees that the loop below, which subtracts duration each time, comes
    // to an end.
    const float duration = std::max(main.duration, 1e-3f);
    float from = time_ - delay;
    float to = time_ + dt - delay;
    time_ += dt;
    // Either the delay is still running or a one-shot has finished; the latter becomes Stopped
    // once its particles are gone.
    if (to <= 0 || cycleDone_) {
        if (cycleDone_ && particles_.empty()) state_ = State::Stopped;
        return;
    }
    // A step that straddles the end of the delay emits only for the part after it: from -0.05 to
    // 0.05 becomes 0 to 0.05.
    from = std::max(from, 0.0f);
    if (main.loop) {
        // A long step may cross several cycles. With duration 1, from 0.9 and to 2.3, the spans
        // are [0.9, 1), [0, 1) and [0, 0.3).
        while (to >= duration) {
            EmitSpan(from, duration);
            from = 0;
            to -= duration;
        }
        EmitSpan(from, to);
        // Folds the clock back into the current cycle. Adding the delay back means it is waited
        // out once, not before every loop.
        time_ = to + delay;
    } else {
        EmitSpan(from, std::min(to, duration));
        if (to >= duration) cycleDone_ = true;
        if (cycleDone_ && particles_.empty()) state_ = State::Stopped;
    }
}

// Appends to out without clearing it, so several systems can be gathered into one list.
void ParticleSystem::CollectInstances(std::vector<ParticleInstance>& out) const {
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local && transform();
    const Matrix4x4 m = local ? transform()->localToWorldMatrix() : Matrix4x4(1);
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        ParticleInstance instance;
        // Only the position goes through the matrix; size and rotation are passed on without the
        // object's scale or turn.
        instance.position = local ? Vector3(m * Vector4(p.position, 1)) : p.position;
        instance.size = p.size * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(t) : 1.0f);
        instance.rotation = p.rotation;
        instance.color = colorOverLifetime.enabled ? p.color * colorOverLifetime.color.Evaluate(t) : p.color;
        out.push_back(instance);
    }
}

}  // namespace engine
