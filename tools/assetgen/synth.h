// Building blocks for the synthesised sounds: oscillators, coloured noise, RBJ biquad filters,
// envelopes, saturation, a small room, and the finishing steps that turn a signal into a clean 16-bit
// clip (DC removal, fades or a seamless loop, levelling to its place in the mix) written as WAV.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/assetgen/rng.h"

namespace assetgen::synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

/// Samples at kSampleRate, nominally within ±1 before finishing.
using Signal = std::vector<double>;

inline Signal Silence(double seconds) {
    return Signal(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0);
}
inline double TimeOf(std::size_t i) {
    return static_cast<double>(i) / kSampleRate;
}
inline std::size_t SamplesOf(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

// Envelopes take seconds since the sound's own start and are 0 before it.

/// Rises over `attack` seconds (half-cosine), then decays exponentially with time constant tau.
inline double Percussive(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    return std::exp(-(t - attack) / tau);
}
/// A bell curve around `centre` with standard deviation `width`.
inline double Bell(double t, double centre, double width) {
    const double d = (t - centre) / width;
    return std::exp(-0.5 * d * d);
}
/// 0 before start, 1 after end, a half-cosine in between.
inline double SmoothStep(double t, double start, double end) {
    if (t <= start) return 0.0;
    if (t >= end) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * (t - start) / (end - start));
}
/// Exponential glide from `from` to `to` with time constant tau (pitch and cutoff sweeps).
inline double Glide(double t, double from, double to, double tau) {
    return to + (from - to) * std::exp(-std::max(t, 0.0) / tau);
}

/// A phase accumulator: frequency may change every sample without clicks.
class Phasor {
public:
    /// Advance by one sample at `hz` and return the phase in turns, [0, 1).
    double Next(double hz) {
        const double p = phase_;
        phase_ += hz / kSampleRate;
        phase_ -= std::floor(phase_);
        return p;
    }
    double Sine(double hz) { return std::sin(kTwoPi * Next(hz)); }

private:
    double phase_ = 0.0;
};

/// RBJ cookbook biquad (transposed direct form II). Set may be called every sample for sweeps.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Peak };

    Biquad() = default;
    Biquad(Type type, double hz, double q, double gainDb = 0.0) { Set(type, hz, q, gainDb); }

    /// Band-pass has 0 dB at its centre; Peak boosts or cuts by gainDb around hz.
    void Set(Type type, double hz, double q, double gainDb = 0.0);
    double Process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double z1_ = 0.0, z2_ = 0.0;
};

/// Pink noise (−3 dB per octave), Paul Kellet's economy filter over white noise.
class PinkNoise {
public:
    explicit PinkNoise(Rng& rng) : rng_(rng) {}
    double Next();

private:
    Rng& rng_;
    double b0_ = 0.0, b1_ = 0.0, b2_ = 0.0;
};

/// Brown noise (−6 dB per octave): leaky integrated white noise, for rumbles.
class BrownNoise {
public:
    explicit BrownNoise(Rng& rng) : rng_(rng) {}
    double Next() {
        level_ = 0.995 * level_ + 0.06 * rng_.Bipolar();
        return level_;
    }

private:
    Rng& rng_;
    double level_ = 0.0;
};

/// A slow random control signal: values drawn `rateHz` times a second, joined by cosine interpolation.
class SmoothRandom {
public:
    SmoothRandom(Rng& rng, double rateHz)
        : rng_(rng), step_(rateHz / kSampleRate), from_(rng.Bipolar()), to_(rng.Bipolar()) {}
    /// In [-1, 1].
    double Next();

private:
    Rng& rng_;
    double step_;
    double position_ = 0.0;
    double from_, to_;
};

/// Add `source` × gain into `target` from `startSeconds` on (clipped to the target's length).
void MixInto(Signal& target, const Signal& source, double startSeconds, double gain = 1.0);
/// Soft saturation: tanh(drive·x)/tanh(drive). Rounds transients, thickens bodies.
void Saturate(Signal& signal, double drive);
/// A small Schroeder room (parallel damped combs into series all-passes) added at `wet`.
/// size scales the delay lines (1 ≈ a 25–35 ms comb spacing); feedback sets the tail length.
void AddRoom(Signal& signal, double size, double feedback, double damping, double wet);
/// A flanger: mixes in a copy delayed by baseMs ± depthMs, swept at rateHz.
void Flange(Signal& signal, double baseMs, double depthMs, double rateHz, double mix);

/// Finished 16-bit samples.
using Pcm = std::vector<std::int16_t>;

/// Peaks of a finished clip stay at or below this, dBFS: headroom for the resampler and for overlaps.
constexpr double kCeilingDb = -1.0;

/// Remove DC, fade in over ~1 ms and out over fadeOutSeconds, then level the clip so its loudest 50 ms
/// (A-weighted, Measure) reads loudestDb: the clip's place in the mix. Peaks the gain would push
/// over kCeilingDb are held down by a look-ahead limiter.
Pcm FinishOneShot(Signal signal, double fadeOutSeconds, double loudestDb);
/// For sounds that repeat end to end (a held flamethrower): the last crossfadeSeconds of `signal` are
/// blended into its start, so the clip of loopSeconds repeats with no seam; then the loop is rotated to
/// start at a quiet upward zero crossing, so a single play neither starts nor ends with a click; then
/// levelled as FinishOneShot (the limiter wraps around the seam).
Pcm FinishLoop(Signal signal, double loopSeconds, double crossfadeSeconds, double loudestDb);
/// Music already periodic (whatever rang past the end was folded back onto the start): levelled as a
/// loop, without crossfade or rotation.
Pcm FinishMusic(Signal loop, double loudestDb);

/// Write mono 16-bit PCM at kSampleRate as a canonical 44-byte-header WAV file. Throws on failure.
void WriteWav(const std::filesystem::path& path, const Pcm& samples);

}  // namespace assetgen::synth
