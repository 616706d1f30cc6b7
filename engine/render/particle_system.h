// CPU particle systems: a main module (duration, looping, start lifetime/speed/size/rotation/
// colour, gravity, simulation space), emission (rate over time, bursts), an emitter shape (cone,
// sphere, hemisphere, circle, box) and colour and size over lifetime. Particles are drawn as
// camera-facing quads, one instanced draw per system. Every enabled system advances once a frame
// whether or not the frame is drawn, with its own random stream (the game's is left alone).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/material.h"
#include "engine/render/registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace engine {

/// A value that is a constant, or random between two constants when they differ.
struct MinMax {
    float min = 0;
    float max = 0;
    MinMax() = default;
    MinMax(float constant) : min(constant), max(constant) {}  // NOLINT: reads like the number it is
    MinMax(float low, float high) : min(low), max(high) {}
    float constant() const { return min; }
    bool isConstant() const { return min == max; }
};

struct MinMaxColor {
    Color min = Color::white();
    Color max = Color::white();
    MinMaxColor() = default;
    MinMaxColor(Color c) : min(c), max(c) {}  // NOLINT
    MinMaxColor(Color a, Color b) : min(a), max(b) {}
};

/// Colour keys over 0..1 of a particle's life, linearly blended.
struct ColorGradient {
    std::vector<std::pair<float, Color>> keys{{0.0f, Color::white()}, {1.0f, Color::white()}};
    Color Evaluate(float t) const;
};

/// A multiplier over 0..1 of a particle's life, linearly blended.
struct Curve {
    std::vector<std::pair<float, float>> keys{{0.0f, 1.0f}, {1.0f, 1.0f}};
    float Evaluate(float t) const;
};

struct ParticleBurst {
    float time = 0;  ///< seconds into the cycle
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleShapeType { Sphere = 0, Hemisphere = 1, Cone = 4, Box = 5, Circle = 10 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Behaviour, public render::Registered<ParticleSystem> {
public:
    ParticleSystem();
    bool wantsUpdate() const override { return false; }

    struct MainModule {
        float duration = 5.0f;  ///< seconds of one cycle
        bool loop = true;
        float startDelay = 0.0f;
        MinMax startLifetime = 5.0f;  ///< seconds
        MinMax startSpeed = 5.0f;     ///< metres per second
        MinMax startSize = 1.0f;      ///< metres
        MinMax startRotation = 0.0f;  ///< degrees
        MinMaxColor startColor;
        float gravityModifier = 0.0f;  ///< times the world's gravity (9.81 m/s² down)
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool playOnAwake = true;  ///< play whenever the system is enabled
        int maxParticles = 1000;
    } main;

    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  ///< particles per second
        std::vector<ParticleBurst> bursts;
    } emission;

    struct ShapeModule {
        bool enabled = true;
        ParticleShapeType shapeType = ParticleShapeType::Cone;
        float angle = 25.0f;           ///< cone half-angle, degrees
        float radius = 1.0f;           ///< metres
        float radiusThickness = 1.0f;  ///< 1 emits from the whole volume, 0 from the surface only
        Vector3 boxSize{1, 1, 1};
    } shape;

    struct ColorOverLifetimeModule {
        bool enabled = false;
        ColorGradient color;
    } colorOverLifetime;

    struct SizeOverLifetimeModule {
        bool enabled = false;
        Curve size;
    } sizeOverLifetime;

    /// Drawn with this material (null: soft round dots, alpha blended).
    std::shared_ptr<Material> material;

    /// Start (or restart a stopped system from time 0); with children, every system below too.
    void Play(bool withChildren = true);
    /// Stop emitting; particles already out live their lifetime unless cleared.
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    /// Switch the emission module on or off (the system keeps playing).
    void SetEmissionEnabled(bool enabled, bool withChildren = true);
    /// Emit count particles now.
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const;
    /// Playing, or particles still alive.
    bool IsAlive() const { return isPlaying() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return time_; }

    /// Advance by dt seconds (the frame does this for every enabled system).
    void Advance(float dt);
    /// The particles as drawn this frame.
    void CollectInstances(std::vector<ParticleInstance>& out) const;

    void OnEnable() override;
    void OnDisable() override;

    static void SimulateAll(float dt);

private:
    enum class State { Stopped, Playing };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float lifetime;
        float size;
        float rotation;  ///< radians
        Color color;
    };
    std::vector<ParticleSystem*> Family(bool withChildren);
    void EmitOne();
    float Random01();
    float Range(const MinMax& v);
    void EmitSpan(float from, float to);

    State state_ = State::Stopped;
    float time_ = 0;          ///< seconds since Play, in the current cycle (delay included)
    float emitCarry_ = 0;     ///< fractional particles owed by the rate
    bool cycleDone_ = false;  ///< a non-looping system has passed its duration
    std::vector<Particle> particles_;
    std::uint32_t random_;
};

}  // namespace engine
