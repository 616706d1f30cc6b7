// The recipes of the game's sounds. Each clip is built from a few layers (filtered noise for air and
// blasts, pitch-swept sines for thumps and pops, FM for tones and zaps, a plucked string for the bow),
// then finished by the synthesiser: DC removed, faded, peak-normalised. Every recipe has its own seed.
#include "tools/assetgen/sounds.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/music.h"
#include "tools/assetgen/synth.h"

namespace assetgen {
namespace {

using namespace synth;
using Type = Biquad::Type;

// The mix: each clip's loudest 50 ms, A-weighted, in dBFS. Hits and shots lead; a held stream sits a
// little under them since it goes on; the win jingle under the hits; the interface under all of
// them, so a tap never outshouts the battle; the music (music.cpp) under everything.
namespace mix {
constexpr double kRocket = -11.5, kRifle = -11.0, kDoubleGun = -12.0, kHeavyThud = -11.0;
constexpr double kBreak = -12.0, kBlade = -12.0, kBow = -12.0, kLaser = -13.0, kToyGun = -13.0;
constexpr double kFlame = -14.0, kWater = -15.0;
constexpr double kWin = -13.0;
constexpr double kGold = -18.0, kClickUse = -19.0, kClick = -21.0;
}  // namespace mix
using Curve = std::function<double(double)>;  // a value over seconds since the layer's start

Curve Fixed(double value) {
    return [value](double) { return value; };
}

/// White noise through a filter whose frequency follows hz(t), shaped by env(t).
Signal Noise(Rng& rng, double seconds, Type type, double q, const Curve& hz, const Curve& env) {
    Signal s = Silence(seconds);
    Biquad filter;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        filter.Set(type, hz(t), q);
        s[i] = filter.Process(rng.Bipolar()) * env(t);
    }
    return s;
}

/// A sine whose pitch follows hz(t), shaped by env(t).
Signal Tone(double seconds, const Curve& hz, const Curve& env) {
    Signal s = Silence(seconds);
    Phasor phase;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        s[i] = phase.Sine(hz(t)) * env(t);
    }
    return s;
}

/// Two-operator FM: a carrier at hz(t) modulated at ratio × hz(t) with modulation index index(t).
Signal Fm(double seconds, const Curve& hz, double ratio, const Curve& index, const Curve& env) {
    Signal s = Silence(seconds);
    Phasor carrier, modulator;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double f = hz(t);
        const double mod = index(t) * std::sin(kTwoPi * modulator.Next(f * ratio));
        s[i] = std::sin(kTwoPi * carrier.Next(f) + mod) * env(t);
    }
    return s;
}

struct Partial {
    double ratio;  ///< of the fundamental
    double gain;
    double tau;  ///< decay time constant, seconds
};

/// A struck metal body: inharmonic partials over `hz`, each with its own decay.
Signal Struck(double seconds, double hz, std::initializer_list<Partial> partials, double attack) {
    Signal s = Silence(seconds);
    for (const Partial& p : partials) {
        Phasor phase;
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] += p.gain * phase.Sine(hz * p.ratio) * Percussive(TimeOf(i), attack, p.tau);
    }
    return s;
}

/// `count` tiny clicks, each ringing a band-pass between loHz and hiHz: crackle, crunch, embers.
/// bias > 1 crowds them towards `start`.
void AddCrackle(Signal& target, Rng& rng, int count, double start, double end, double loHz, double hiHz, double gain,
                double bias) {
    for (int k = 0; k < count; ++k) {
        const double at = start + (end - start) * std::pow(rng.Uniform(), bias);
        const double hz = rng.Range(loHz, hiHz);
        const double level = gain * rng.Range(0.4, 1.0) * (1.0 - 0.6 * (at - start) / (end - start));
        const double tau = rng.Range(0.0008, 0.003);
        const Signal grain =
            Noise(rng, 0.02, Type::BandPass, 3.0, Fixed(hz), [tau](double t) { return Percussive(t, 0.0002, tau); });
        MixInto(target, grain, at, level * 4.0);  // a narrow band-pass passes little of the burst's energy
    }
}

/// A gunshot: a high crack, a blast whose brightness falls fast, a low boom and a dark tail.
struct ShotSpec {
    double crackHz, crackGain;
    double blastFromHz, blastToHz, blastTau, blastGain;
    double boomFromHz, boomToHz, boomTau, boomGain;
    double tailHz, tailTau, tailGain;
};

Signal Gunshot(Rng& rng, double seconds, const ShotSpec& s) {
    Signal out = Noise(rng, seconds, Type::HighPass, 0.7, Fixed(s.crackHz),
                       [](double t) { return Percussive(t, 0.0002, 0.005); });
    for (double& x : out) x *= s.crackGain;
    MixInto(out,
            Noise(
                rng, seconds, Type::LowPass, 0.9, [&](double t) { return Glide(t, s.blastFromHz, s.blastToHz, 0.025); },
                [&](double t) { return Percussive(t, 0.0005, s.blastTau); }),
            0.0, s.blastGain);
    MixInto(out,
            Tone(
                seconds, [&](double t) { return Glide(t, s.boomFromHz, s.boomToHz, 0.03); },
                [&](double t) { return Percussive(t, 0.001, s.boomTau); }),
            0.0, s.boomGain);
    MixInto(out,
            Noise(rng, seconds, Type::LowPass, 0.7, Fixed(s.tailHz),
                  [&](double t) { return Percussive(t, 0.012, s.tailTau); }),
            0.0, s.tailGain);
    return out;
}

/// A whoosh: band-passed noise whose centre follows hz(t) under a swelling envelope.
Signal Whoosh(Rng& rng, double seconds, double q, const Curve& hz, const Curve& env) {
    return Noise(rng, seconds, Type::BandPass, q, hz, env);
}

// ---- Interface ----------------------------------------------------------------------------------

Pcm Click() {
    Rng rng(0xC11C);
    const double len = 0.07;
    Signal s = Tone(
        len, [](double t) { return Glide(t, 2200.0, 700.0, 0.02); },
        [](double t) { return Percussive(t, 0.0005, 0.012); });
    MixInto(s,
            Tone(
                len, [](double t) { return 2.01 * Glide(t, 2200.0, 700.0, 0.02); },
                [](double t) { return Percussive(t, 0.0005, 0.006); }),
            0.0, 0.25);
    MixInto(s,
            Noise(rng, len, Type::BandPass, 1.5, Fixed(5000.0), [](double t) { return Percussive(t, 0.0002, 0.002); }),
            0.0, 1.5);
    return FinishOneShot(s, 0.015, mix::kClick);
}

Pcm ClickUse() {
    Rng rng(0xC11C05E);
    const double len = 0.12;
    Signal s = Silence(len);
    // Two rising blips a fourth apart (E6 then A6): "yes, go".
    const std::pair<double, double> notes[] = {{0.0, 1318.5}, {0.045, 1760.0}};
    for (const auto& [at, noteHz] : notes) {
        const double tau = at > 0.0 ? 0.03 : 0.02;
        const double hz = noteHz;  // a plain name: clang cannot capture a structured binding
        MixInto(s,
                Fm(
                    len - at, [hz](double t) { return hz * (1.0 + 0.03 * (1.0 - std::exp(-t / 0.01))); }, 2.0,
                    [](double t) { return 1.8 * std::exp(-t / 0.02); },
                    [tau](double t) { return Percussive(t, 0.001, tau); }),
                at, 0.7);
        MixInto(s,
                Noise(rng, 0.02, Type::BandPass, 1.2, Fixed(6000.0),
                      [](double t) { return Percussive(t, 0.0002, 0.0015); }),
                at, 0.8);
    }
    return FinishOneShot(s, 0.02, mix::kClickUse);
}

Pcm Gold() {
    Rng rng(0x601D);
    const double len = 0.55;
    Signal s = Silence(len);
    // The classic coin: a short B5 and a ringing E6, with a coin's inharmonic modes over each.
    const auto coin = [&](double hz, double tau) {
        return Struck(len, hz,
                      {{1.0, 1.0, tau},
                       {2.0, 0.18, tau * 0.6},
                       {2.76, 0.4, tau * 0.45},
                       {5.40, 0.2, tau * 0.25},
                       {8.93, 0.1, tau * 0.15}},
                      0.0015);
    };
    MixInto(s, coin(987.77, 0.06), 0.0, 0.8);
    MixInto(s, coin(1318.5, 0.16), 0.075, 0.9);
    for (double at : {0.0, 0.075})
        MixInto(s,
                Noise(rng, 0.02, Type::HighPass, 0.8, Fixed(6500.0),
                      [](double t) { return Percussive(t, 0.0002, 0.0025); }),
                at, 0.3);
    AddRoom(s, 0.6, 0.6, 0.35, 0.35);
    return FinishOneShot(s, 0.06, mix::kGold);
}

Pcm Win() {
    Rng rng(0x3177);
    const double len = 1.5;
    Signal s = Silence(len);
    // Electric-piano voice: 1:1 FM whose brightness fades into a round tone.
    const auto key = [&](double hz, double tau, double at) {
        return Fm(
            len - at, Fixed(hz), 1.0, [](double t) { return 0.3 + 1.4 * std::exp(-t / 0.12); },
            [tau](double t) { return Percussive(t, 0.003, tau); });
    };
    // Arpeggio C5 E5 G5 C6, then the C major chord an octave up over a low C.
    const double arpeggio[] = {523.25, 659.26, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k) MixInto(s, key(arpeggio[k], 0.22, 0.11 * k), 0.11 * k, 0.45);
    const double chordAt = 0.5;
    for (double hz : {1046.5, 1318.5, 1568.0}) MixInto(s, key(hz, 0.45, chordAt), chordAt, 0.32);
    MixInto(s, Struck(len - chordAt, 1046.5, {{3.5, 0.05, 0.2}, {5.2, 0.03, 0.12}}, 0.002), chordAt,
            1.0);  // sparkle of a bell
    MixInto(s, Tone(len - chordAt, Fixed(261.63), [](double t) { return Percussive(t, 0.006, 0.4); }), chordAt, 0.25);
    // Twinkles climbing a pentatonic scale after the chord lands.
    const double twinkles[] = {2093.0, 2349.3, 2637.0, 3136.0, 3520.0, 4186.0};
    for (int k = 0; k < 6; ++k) {
        const double at = chordAt + 0.08 + 0.085 * k + rng.Range(0.0, 0.02);
        MixInto(s, Tone(0.25, Fixed(twinkles[k]), [](double t) { return Percussive(t, 0.002, 0.05); }), at, 0.09);
    }
    AddRoom(s, 1.0, 0.72, 0.3, 0.3);
    return FinishOneShot(s, 0.2, mix::kWin);
}

Pcm Break() {
    Rng rng(0xB4EA);
    const double len = 0.3;
    Signal s =
        Noise(rng, len, Type::HighPass, 0.7, Fixed(2000.0), [](double t) { return Percussive(t, 0.0002, 0.004); });
    MixInto(s,
            Tone(
                len, [](double t) { return Glide(t, 420.0, 90.0, 0.03); },
                [](double t) { return Percussive(t, 0.0005, 0.05); }),
            0.0, 0.9);
    MixInto(s, Noise(rng, len, Type::LowPass, 0.8, Fixed(320.0), [](double t) { return Percussive(t, 0.001, 0.03); }),
            0.0, 1.2);
    AddCrackle(s, rng, 45, 0.004, 0.16, 1500.0, 4500.0, 0.5, 1.4);
    Saturate(s, 2.0);
    return FinishOneShot(s, 0.03, mix::kBreak);
}

// ---- Weapons ------------------------------------------------------------------------------------

Pcm RifleCrack() {  // Sound1001
    Rng rng(1001);
    const double len = 0.5;
    Signal s = Gunshot(rng, len,
                       {.crackHz = 1500.0,
                        .crackGain = 1.0,
                        .blastFromHz = 6500.0,
                        .blastToHz = 1200.0,
                        .blastTau = 0.06,
                        .blastGain = 1.1,
                        .boomFromHz = 140.0,
                        .boomToHz = 60.0,
                        .boomTau = 0.07,
                        .boomGain = 0.4,
                        .tailHz = 1500.0,
                        .tailTau = 0.16,
                        .tailGain = 0.35});
    Saturate(s, 2.5);
    AddRoom(s, 0.8, 0.65, 0.45, 0.25);
    return FinishOneShot(s, 0.06, mix::kRifle);
}

Pcm DoubleGun() {  // Sound1002: two pistols fired one right after the other
    Rng rng(1002);
    const double len = 0.35;
    Signal s = Silence(len);
    const std::pair<double, double> shots[] = {{0.0, 1.0}, {0.085, 0.92}};
    for (const auto& [at, pitch] : shots) {
        MixInto(s,
                Gunshot(rng, len - at,
                        {.crackHz = 2500.0 * pitch,
                         .crackGain = 0.8,
                         .blastFromHz = 5000.0 * pitch,
                         .blastToHz = 1100.0 * pitch,
                         .blastTau = 0.03,
                         .blastGain = 1.0,
                         .boomFromHz = 180.0 * pitch,
                         .boomToHz = 80.0 * pitch,
                         .boomTau = 0.035,
                         .boomGain = 0.35,
                         .tailHz = 1200.0,
                         .tailTau = 0.07,
                         .tailGain = 0.15}),
                at, at > 0.0 ? 0.9 : 1.0);
    }
    Saturate(s, 2.0);
    AddRoom(s, 0.7, 0.55, 0.45, 0.15);
    return FinishOneShot(s, 0.04, mix::kDoubleGun);
}

Pcm ToyGunPop() {  // Sound1003: a foam dart leaving a spring-loaded toy
    Rng rng(1003);
    const double len = 0.2;
    Signal s =
        Noise(rng, len, Type::BandPass, 4.0, Fixed(3500.0), [](double t) { return Percussive(t, 0.0002, 0.0025); });
    for (double& x : s) x *= 2.0;
    // The pop is an air resonance whose pitch rises as the barrel empties.
    const Curve popHz = [](double t) { return 500.0 + 600.0 * SmoothStep(t, 0.0, 0.025); };
    MixInto(s, Noise(rng, len, Type::BandPass, 6.0, popHz, [](double t) { return Percussive(t, 0.001, 0.02); }), 0.004,
            3.0);
    MixInto(s,
            Tone(
                len, [](double t) { return 380.0 + 440.0 * SmoothStep(t, 0.0, 0.025); },
                [](double t) { return Percussive(t, 0.001, 0.025); }),
            0.004, 0.6);
    MixInto(s,
            Whoosh(
                rng, len, 1.2, [](double t) { return Glide(t, 1800.0, 900.0, 0.08); },
                [](double t) { return Bell(t, 0.07, 0.035); }),
            0.01, 0.3);
    Biquad soft(Type::LowPass, 8000.0, 0.7);  // plastic, not metal
    for (double& x : s) x = soft.Process(x);
    return FinishOneShot(s, 0.03, mix::kToyGun);
}

Pcm RocketWhooshBoom() {  // Sound1004
    Rng rng(1004);
    const double len = 0.8;
    // Launch: a thump and a short blast.
    Signal s = Tone(
        len, [](double t) { return Glide(t, 120.0, 55.0, 0.05); }, [](double t) { return Percussive(t, 0.001, 0.09); });
    for (double& x : s) x *= 0.5;
    MixInto(s, Noise(rng, len, Type::LowPass, 0.8, Fixed(600.0), [](double t) { return Percussive(t, 0.0005, 0.05); }),
            0.0, 0.9);
    MixInto(s,
            Noise(rng, len, Type::HighPass, 0.7, Fixed(1000.0), [](double t) { return Percussive(t, 0.0002, 0.005); }),
            0.0, 0.4);
    // The motor flies away: its roar rises, then falls in pitch (Doppler) and fades, flickering.
    SmoothRandom flicker(rng, 70.0);
    const Curve motorHz = [](double t) {
        return t < 0.08 ? 700.0 + 1900.0 * SmoothStep(t, 0.0, 0.08) : Glide(t - 0.08, 2600.0, 600.0, 0.18);
    };
    const Curve motorEnv = [&](double t) {
        return SmoothStep(t, 0.0, 0.03) * std::exp(-std::max(t - 0.1, 0.0) / 0.2) * (0.75 + 0.25 * flicker.Next());
    };
    MixInto(s, Whoosh(rng, len, 1.0, motorHz, motorEnv), 0.02, 1.4);
    BrownNoise rumble(rng);
    Biquad rumbleFilter(Type::LowPass, 250.0, 0.7);
    Signal low = Silence(len);
    for (std::size_t i = 0; i < low.size(); ++i)
        low[i] = rumbleFilter.Process(rumble.Next()) * SmoothStep(TimeOf(i), 0.0, 0.03) *
                 std::exp(-std::max(TimeOf(i) - 0.1, 0.0) / 0.2);
    MixInto(s, low, 0.02, 0.8);
    // The far explosion.
    const double boomAt = 0.42;
    MixInto(s,
            Noise(
                rng, len - boomAt, Type::LowPass, 0.8, [](double t) { return Glide(t, 2600.0, 400.0, 0.07); },
                [](double t) { return Percussive(t, 0.003, 0.12); }),
            boomAt, 1.4);
    MixInto(s,
            Tone(
                len - boomAt, [](double t) { return Glide(t, 95.0, 45.0, 0.08); },
                [](double t) { return Percussive(t, 0.003, 0.15); }),
            boomAt, 0.45);
    Saturate(s, 1.8);
    AddRoom(s, 0.9, 0.65, 0.5, 0.2);
    return FinishOneShot(s, 0.08, mix::kRocket);
}

Pcm BladeSwish() {  // Sound1005: the knife cutting the air
    Rng rng(1005);
    const double len = 0.28;
    const Curve sweep = [](double t) { return 700.0 + 3800.0 * Bell(t, 0.11, 0.05); };
    const Curve swing = [](double t) { return t < 0.1 ? SmoothStep(t, 0.0, 0.1) : std::exp(-(t - 0.1) / 0.05); };
    Signal s = Whoosh(rng, len, 2.0, sweep, swing);
    MixInto(s,
            Whoosh(
                rng, len, 3.0, [&](double t) { return 1.5 * sweep(t); }, swing),
            0.0, 0.4);
    // The blade rings faintly at the bottom of the swing.
    MixInto(s,
            Struck(len - 0.09, 3150.0,
                   {{1.0, 0.12, 0.06}, {1.5016, 0.08, 0.05}, {2.1968, 0.06, 0.04}, {2.7968, 0.04, 0.03}}, 0.015),
            0.09, 0.6);
    return FinishOneShot(s, 0.03, mix::kBlade);
}

Pcm LaserZap() {  // Sound1006
    Rng rng(1006);
    const double len = 0.45;
    Signal s = Fm(
        len, [](double t) { return Glide(t, 2280.0, 380.0, 0.06); }, 0.5,
        [](double t) { return 0.8 + 4.0 * std::exp(-t / 0.1); }, [](double t) { return Percussive(t, 0.001, 0.12); });
    for (double& x : s) x *= 0.7;
    // The beam's hum: a band-limited 110 Hz buzz with a fast tremolo and a slight vibrato.
    Signal hum = Silence(len);
    Phasor vibrato, tremolo;
    std::vector<Phasor> harmonics(12);
    Biquad humFilter(Type::LowPass, 1800.0, 2.0);
    for (std::size_t i = 0; i < hum.size(); ++i) {
        const double t = TimeOf(i);
        const double f = 110.0 * (1.0 + 0.01 * vibrato.Sine(4.0));
        double buzz = 0.0;
        for (std::size_t k = 0; k < harmonics.size(); ++k)
            buzz += harmonics[k].Sine(f * static_cast<double>(k + 1)) / static_cast<double>(k + 1);
        const double env = SmoothStep(t, 0.0, 0.02) * std::exp(-std::max(t - 0.1, 0.0) / 0.2);
        hum[i] = humFilter.Process(buzz) * env * (1.0 + 0.3 * tremolo.Sine(28.0));
    }
    MixInto(s, hum, 0.0, 0.3);
    MixInto(s, Noise(rng, len, Type::HighPass, 0.7, Fixed(5000.0), [](double t) { return Percussive(t, 0.001, 0.04); }),
            0.0, 0.12);
    Flange(s, 1.5, 0.8, 3.0, 0.6);
    return FinishOneShot(s, 0.05, mix::kLaser);
}

Pcm FlameRoar() {  // Sound1007: loops while the flamethrower is held
    Rng rng(1007);
    const double loop = 0.6, fade = 0.1, len = loop + fade;
    BrownNoise brown(rng);
    PinkNoise pink(rng);
    SmoothRandom flicker(rng, 8.0);
    Biquad rumbleFilter(Type::LowPass, 350.0, 0.7);
    Biquad bodyFilter(Type::BandPass, 900.0, 0.6);
    Biquad hissFilter(Type::HighPass, 4000.0, 0.7);
    Signal s = Silence(len);
    for (double& x : s) {
        const double body = bodyFilter.Process(pink.Next()) * (0.7 + 0.3 * flicker.Next());
        x = rumbleFilter.Process(brown.Next()) * 1.6 + body * 1.6 + hissFilter.Process(rng.Bipolar()) * 0.05;
    }
    AddCrackle(s, rng, 28, 0.0, len, 2000.0, 5000.0, 0.15, 1.0);
    Saturate(s, 1.5);
    return FinishLoop(s, loop, fade, mix::kFlame);
}

Pcm WaterSpray() {  // Sound1008: loops while the water gun is held
    Rng rng(1008);
    const double loop = 0.6, fade = 0.1, len = loop + fade;
    SmoothRandom flutter(rng, 40.0), surge(rng, 10.0);
    Biquad sprayLow(Type::HighPass, 1800.0, 0.7), sprayHigh(Type::LowPass, 9000.0, 0.7);
    Biquad splash(Type::BandPass, 700.0, 0.8);
    Signal s = Silence(len);
    for (double& x : s) {
        const double spray = sprayHigh.Process(sprayLow.Process(rng.Bipolar())) * (0.7 + 0.3 * flutter.Next());
        x = spray * 0.6 + splash.Process(rng.Bipolar()) * (0.6 + 0.4 * surge.Next()) * 0.7;
    }
    // Droplets: short sine chirps that rise as they ring, like water landing on water.
    for (int k = 0; k < 40; ++k) {
        const double at = rng.Range(0.0, len - 0.03);
        const double hz = rng.Range(600.0, 2200.0);
        const double dur = rng.Range(0.01, 0.025);
        MixInto(s,
                Tone(
                    dur + 0.02, [=](double t) { return hz * (1.0 + 0.8 * t / dur); },
                    [=](double t) { return Percussive(t, 0.001, dur / 3.0); }),
                at, rng.Range(0.15, 0.35));
    }
    return FinishLoop(s, loop, fade, mix::kWater);
}

Pcm HeavyThud() {  // Sound1009: an axe or a stick landing hard
    Rng rng(1009);
    const double len = 0.4;
    constexpr double hit = 0.05;
    Signal s = Whoosh(
        rng, len, 1.5, [](double t) { return 500.0 + 400.0 * SmoothStep(t, 0.0, hit); },
        [](double t) { return t < hit ? SmoothStep(t, 0.0, hit) : 0.0; });
    for (double& x : s) x *= 0.5;
    MixInto(s,
            Tone(
                len - hit, [](double t) { return Glide(t, 160.0, 75.0, 0.03); },
                [](double t) { return Percussive(t, 0.0008, 0.08); }),
            hit, 0.35);
    MixInto(
        s,
        Noise(rng, len - hit, Type::LowPass, 0.8, Fixed(1600.0), [](double t) { return Percussive(t, 0.0005, 0.05); }),
        hit, 1.3);
    MixInto(s,
            Noise(rng, len - hit, Type::HighPass, 0.7, Fixed(2000.0),
                  [](double t) { return Percussive(t, 0.0002, 0.004); }),
            hit, 0.5);
    // Wood: a short burst ringing three body modes.
    const Signal burst =
        Noise(rng, 0.01, Type::LowPass, 0.7, Fixed(4000.0), [](double t) { return Percussive(t, 0.0002, 0.0008); });
    const std::pair<double, double> modes[] = {{190.0, 0.6}, {480.0, 0.6}, {1250.0, 0.5}, {2300.0, 0.25}};
    for (const auto& [hz, gain] : modes) {
        Signal ring = Silence(len - hit);
        Biquad mode(Type::BandPass, hz, 10.0);
        for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = mode.Process(i < burst.size() ? burst[i] : 0.0);
        MixInto(s, ring, hit, gain * 20.0);  // a narrow mode keeps only a sliver of the burst's energy
    }
    Saturate(s, 3.0);
    AddRoom(s, 0.6, 0.5, 0.5, 0.12);
    return FinishOneShot(s, 0.04, mix::kHeavyThud);
}

Pcm BowTwang() {  // Sound1010: the string released, then the arrow hissing away
    Rng rng(1010);
    const double len = 0.45;
    // Plucked string (Karplus–Strong) whose pitch relaxes from a tense start to 147 Hz.
    Signal s = Silence(len);
    std::vector<double> line(4096, 0.0);
    std::size_t write = 0;
    Biquad excitationFilter(Type::LowPass, 3500.0, 0.7);
    const std::size_t exciteSamples = SamplesOf(0.004);
    double previous = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double period = kSampleRate / (147.0 * (1.0 + 0.12 * std::exp(-t / 0.025)));
        const double read = static_cast<double>(write) + static_cast<double>(line.size()) - period;
        const auto j = static_cast<std::size_t>(read);
        const double frac = read - static_cast<double>(j);
        const double delayed = line[j % line.size()] * (1.0 - frac) + line[(j + 1) % line.size()] * frac;
        const double excite = i < exciteSamples ? excitationFilter.Process(rng.Bipolar()) : 0.0;
        const double y = excite + 0.94 * 0.5 * (delayed + previous);  // dies away within a quarter second
        previous = delayed;
        line[write] = y;
        write = (write + 1) % line.size();
        s[i] = y;
    }
    Saturate(s, 1.6);  // the string buzzing against the bow
    MixInto(s, Tone(len, Fixed(90.0), [](double t) { return Percussive(t, 0.001, 0.04); }), 0.0, 0.4);
    MixInto(s,
            Whoosh(
                rng, len - 0.03, 2.5, [](double t) { return Glide(t, 3200.0, 1400.0, 0.12); },
                [](double t) { return Bell(t, 0.07, 0.045); }),
            0.03, 0.9);
    return FinishOneShot(s, 0.06, mix::kBow);
}

}  // namespace

void WriteSounds(const std::filesystem::path& soundDir) {
    std::filesystem::create_directories(soundDir);
    const std::pair<const char*, Pcm (*)()> clips[] = {
        {"Click", Click},
        {"ClickUse", ClickUse},
        {"Gold", Gold},
        {"Sound1001", RifleCrack},
        {"Sound1002", DoubleGun},
        {"Sound1003", ToyGunPop},
        {"Sound1004", RocketWhooshBoom},
        {"Sound1005", BladeSwish},
        {"Sound1006", LaserZap},
        {"Sound1007", FlameRoar},
        {"Sound1008", WaterSpray},
        {"Sound1009", HeavyThud},
        {"Sound1010", BowTwang},
        {"Win", Win},
        {"Break", Break},
    };
    for (const auto& [name, make] : clips) WriteWav(soundDir / (std::string(name) + ".wav"), make());
    for (const auto& [name, loop] : MusicLoops()) WriteWav(soundDir / (name + ".wav"), loop);
}

}  // namespace assetgen
