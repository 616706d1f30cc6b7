// The music loops. An arrangement places notes by beat into a buffer a little longer than the loop;
// what rings past the end is folded back onto the start and the room runs around the loop twice, so
// the eight bars repeat with no seam. Instruments are soft on purpose (plucks, mallets, a round
// electric piano, low-passed pads, a flute) and every loop has its own seed.
#include "tools/assetgen/music.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "tools/assetgen/rng.h"

namespace assetgen {
namespace {

using namespace synth;
using Type = Biquad::Type;

constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;
constexpr double kTailSeconds = 3.0;  // longest ring of a note past the loop's end

double Hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

/// Rises over `attack`, holds, and falls over `release` after `held` seconds.
double Gate(double t, double attack, double held, double release) {
    if (t < 0.0) return 0.0;
    const double rise = t < attack ? SmoothStep(t, 0.0, attack) : 1.0;
    const double fall = t > held ? 1.0 - SmoothStep(t, held, held + release) : 1.0;
    return rise * fall;
}

// ---- Instruments: one note each, `held` seconds long, with its own ring after ----------------------

/// A plucked string (Karplus–Strong): brightness 0..1 sets the pluck's tone, sustain how long it rings.
Signal Pluck(Rng& rng, double hz, double held, double brightness, double sustain) {
    Signal s = Silence(held + 1.2);
    // The loop's averaging filter delays by half a sample, so the line is that much shorter.
    const double period = kSampleRate / hz - 0.5;
    const auto excite = static_cast<std::size_t>(period);
    std::vector<double> line(4096, 0.0);
    Biquad tone(Type::LowPass, 800.0 + 6000.0 * brightness, 0.7);
    const double feedback = std::pow(0.001, 1.0 / (sustain * hz));  // −60 dB after `sustain` seconds
    double previous = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double read = static_cast<double>(i) + static_cast<double>(line.size()) - period;
        const auto j = static_cast<std::size_t>(read);
        const double frac = read - static_cast<double>(j);
        const double delayed = line[j % line.size()] * (1.0 - frac) + line[(j + 1) % line.size()] * frac;
        const double y = (i < excite ? tone.Process(rng.Bipolar()) : 0.0) + feedback * 0.5 * (delayed + previous);
        previous = delayed;
        line[i % line.size()] = y;
        s[i] = y * Gate(TimeOf(i), 0.002, held + 0.8, 0.4);
    }
    return s;
}

struct Partial {
    double ratio, gain, tau;
};

/// A struck bar or tine: decaying sines over hz (marimba, music box, glockenspiel, wood block).
Signal Mallet(double hz, double held, std::initializer_list<Partial> partials) {
    Signal s = Silence(held + 1.5);
    for (const Partial& p : partials) {
        if (hz * p.ratio > 0.45 * kSampleRate) continue;
        Phasor phase;
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] += p.gain * phase.Sine(hz * p.ratio) * Percussive(TimeOf(i), 0.002, p.tau);
    }
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= Gate(TimeOf(i), 0.0, held + 1.0, 0.5);
    return s;
}

Signal Marimba(double hz, double held) {
    return Mallet(hz, held, {{1.0, 1.0, 0.45}, {3.93, 0.18, 0.07}, {9.2, 0.04, 0.02}});
}
Signal MusicBox(double hz, double held) {
    return Mallet(hz, held, {{1.0, 1.0, 0.9}, {2.0, 0.12, 0.4}, {5.4, 0.06, 0.12}, {8.93, 0.02, 0.05}});
}

/// A round electric piano: 1:1 FM whose brightness fades fast.
Signal EPiano(double hz, double held) {
    Signal s = Silence(held + 0.6);
    Phasor carrier, modulator;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double index = 0.25 + 1.1 * std::exp(-t / 0.15);
        const double mod = index * std::sin(kTwoPi * modulator.Next(hz));
        s[i] = std::sin(kTwoPi * carrier.Next(hz) + mod) * Percussive(t, 0.004, 0.9) * Gate(t, 0.0, held, 0.4);
    }
    return s;
}

/// A warm pad: three slightly detuned band-limited saws under a low-pass, slow to rise and fall.
Signal Pad(double hz, double held) {
    Signal s = Silence(held + 1.0);
    const double detune[] = {0.996, 1.0, 1.004};
    Biquad warm(Type::LowPass, 1400.0, 0.6);
    std::vector<Phasor> phases(3 * 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double x = 0.0;
        for (int v = 0; v < 3; ++v)
            for (int k = 1; k <= 8; ++k) x += phases[v * 8 + k - 1].Sine(hz * detune[v] * k) / k;
        s[i] = warm.Process(x / 3.0) * Gate(TimeOf(i), 0.35, held, 0.8);
    }
    return s;
}

/// A soft bass: a sine with a little of its octave, plucked.
Signal Bass(double hz, double held) {
    Signal s = Silence(held + 0.2);
    Phasor one, two;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        s[i] = (one.Sine(hz) + 0.25 * two.Sine(2.0 * hz)) * Percussive(t, 0.006, 0.5) * Gate(t, 0.0, held, 0.08);
    }
    return s;
}

/// A breathy flute: a sine with faint overtones, vibrato that comes in late, and a little air.
Signal Flute(Rng& rng, double hz, double held) {
    Signal s = Silence(held + 0.3);
    Phasor vibrato, one, two, three;
    Biquad air(Type::BandPass, 2.0 * hz, 2.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double f = hz * (1.0 + 0.006 * SmoothStep(t, 0.15, 0.4) * vibrato.Sine(5.0));
        const double body = one.Sine(f) + 0.12 * two.Sine(2.0 * f) + 0.04 * three.Sine(3.0 * f);
        s[i] = (body + 0.6 * air.Process(rng.Bipolar())) * Gate(t, 0.07, held, 0.15);
    }
    return s;
}

// ---- Percussion, kept quiet and round -------------------------------------------------------------

Signal Kick() {
    Signal s = Silence(0.3);
    Phasor phase;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        s[i] = phase.Sine(Glide(t, 120.0, 50.0, 0.03)) * Percussive(t, 0.002, 0.09);
    }
    return s;
}

Signal NoiseHit(Rng& rng, Type type, double hz, double q, double tau) {
    Signal s = Silence(tau * 8.0);
    Biquad filter(type, hz, q);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = filter.Process(rng.Bipolar()) * Percussive(TimeOf(i), 0.001, tau);
    return s;
}

Signal Taiko(Rng& rng) {
    Signal s = Silence(0.8);
    Phasor phase;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        s[i] = phase.Sine(Glide(t, 95.0, 62.0, 0.08)) * Percussive(t, 0.003, 0.22);
    }
    MixInto(s, NoiseHit(rng, Type::LowPass, 500.0, 0.7, 0.03), 0.0, 0.4);
    return s;
}

// ---- Arrangement ----------------------------------------------------------------------------------

struct Chord {
    int root;                ///< midi note of the bass
    std::vector<int> tones;  ///< midi notes of the chord in the middle register
};

class Arrangement {
public:
    explicit Arrangement(double bpm) : beat_(60.0 / bpm), out_(Silence(Seconds(kBars * kBeatsPerBar) + kTailSeconds)) {}

    double Seconds(double beats) const { return beats * beat_; }
    void Add(const Signal& note, double beat, double gain) { MixInto(out_, note, Seconds(beat), gain); }

    /// The loop: everything past its end folded onto its start, then a room that rings around it.
    Signal Loop(double roomWet) const {
        const std::size_t length = SamplesOf(Seconds(kBars * kBeatsPerBar));
        Signal loop(length, 0.0);
        for (std::size_t i = 0; i < out_.size(); ++i) loop[i % length] += out_[i];
        Signal twice(loop);
        twice.insert(twice.end(), loop.begin(), loop.end());
        AddRoom(twice, 1.0, 0.75, 0.45, roomWet);
        return Signal(twice.begin() + static_cast<std::ptrdiff_t>(length), twice.end());
    }

private:
    double beat_;
    Signal out_;
};

struct TuneNote {
    double beat;   ///< from the loop's start
    double beats;  ///< how long it is held
    int midi;
};

/// A tune over one chord per bar: four bars, then the first three again and a last bar that comes
/// home to the tonic. Onsets come from `rhythms`; notes on the bar's strong beats are chord tones,
/// the others step along the scale.
std::vector<TuneNote> Tune(Rng& rng, const std::vector<int>& scale, const std::vector<Chord>& chords,
                           const std::vector<std::vector<double>>& rhythms, int tonic) {
    std::vector<TuneNote> tune;
    std::size_t at = scale.size() / 2;
    const auto isChordTone = [](const Chord& chord, int midi) {
        for (int tone : chord.tones)
            if ((midi - tone) % 12 == 0) return true;
        return false;
    };
    for (int bar = 0; bar < 4; ++bar) {
        const auto& rhythm = rhythms[static_cast<std::size_t>(rng.Uniform() * rhythms.size())];
        for (std::size_t k = 0; k < rhythm.size(); ++k) {
            const double onset = rhythm[k];
            const double next = k + 1 < rhythm.size() ? rhythm[k + 1] : kBeatsPerBar;
            if (std::fmod(onset, 2.0) == 0.0) {
                // The chord tone nearest to where the tune is.
                std::size_t best = at;
                for (std::size_t d = 0; d < scale.size(); ++d) {
                    if (at >= d && isChordTone(chords[bar], scale[at - d])) {
                        best = at - d;
                        break;
                    }
                    if (at + d < scale.size() && isChordTone(chords[bar], scale[at + d])) {
                        best = at + d;
                        break;
                    }
                }
                at = best;
            } else {
                const int step = (rng.Uniform() < 0.5 ? -1 : 1) * (rng.Uniform() < 0.75 ? 1 : 2);
                const auto moved = static_cast<long>(at) + step;
                at = static_cast<std::size_t>(std::clamp<long>(moved, 1, static_cast<long>(scale.size()) - 2));
            }
            tune.push_back({bar * kBeatsPerBar + onset, next - onset, scale[at]});
        }
    }
    const std::size_t firstThree = tune.size() - [&] {
        std::size_t n = 0;
        for (const TuneNote& note : tune) n += note.beat >= 3 * kBeatsPerBar;
        return n;
    }();
    for (std::size_t k = 0; k < firstThree; ++k) {
        TuneNote again = tune[k];
        again.beat += 4 * kBeatsPerBar;
        tune.push_back(again);
    }
    // Home: a step above the tonic, then the tonic held to the end.
    int home = scale[scale.size() / 2];
    for (int midi : scale)
        if ((midi - tonic) % 12 == 0 && std::abs(midi - tune.back().midi) < std::abs(home - tune.back().midi))
            home = midi;
    const double lastBar = 7 * kBeatsPerBar;
    int above = home;
    for (int midi : scale)
        if (midi > home) {
            above = midi;
            break;
        }
    tune.push_back({lastBar, 1.0, above});
    tune.push_back({lastBar + 1.0, 3.0, home});
    return tune;
}

/// The notes of a scale (steps in semitones from the tonic, one octave) from low to high midi.
std::vector<int> Scale(int tonic, std::initializer_list<int> steps, int low, int high) {
    std::vector<int> notes;
    for (int octave = -3; octave <= 3; ++octave)
        for (int step : steps) {
            const int midi = tonic + 12 * octave + step;
            if (midi >= low && midi <= high) notes.push_back(midi);
        }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// ---- The loops ------------------------------------------------------------------------------------

// The park and the beach: a sunny C major, plucked chords, a marimba tune, a shaker.
Signal Outdoors() {
    Rng rng(0x0D00);
    Arrangement song(112.0);
    const std::vector<Chord> chords = {{48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}},
                                       {48, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 67}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar];
        const double b0 = bar * kBeatsPerBar;
        // Strummed off-beats, the chord's notes a few milliseconds apart.
        for (double beat : {0.0, 1.0, 1.5, 2.5, 3.0, 3.5})
            for (std::size_t k = 0; k < c.tones.size(); ++k)
                song.Add(Pluck(rng, Hz(c.tones[k]), 0.4, 0.45, 1.2), b0 + beat + 0.02 * k, beat == 0.0 ? 0.3 : 0.2);
        song.Add(Bass(Hz(c.root), song.Seconds(1.5)), b0, 0.55);
        song.Add(Bass(Hz(c.root + 7), song.Seconds(1.0)), b0 + 2.0, 0.45);
        song.Add(Kick(), b0, 0.5);
        song.Add(Kick(), b0 + 2.0, 0.4);
        for (int e = 0; e < 8; ++e)
            song.Add(NoiseHit(rng, Type::HighPass, 7000.0, 0.7, 0.018), b0 + 0.5 * e, e % 2 ? 0.12 : 0.06);
    }
    const std::vector<std::vector<double>> rhythms = {
        {0, 1, 1.5, 2, 3}, {0, 0.5, 1, 2, 2.5, 3}, {0, 1.5, 2, 3, 3.5}, {0, 1, 2, 2.5}};
    for (const TuneNote& n : Tune(rng, Scale(60, {0, 2, 4, 7, 9}, 67, 86), chords, rhythms, 60))
        song.Add(Marimba(Hz(n.midi), song.Seconds(n.beats)), n.beat, 0.45);
    return song.Loop(0.22);
}

// The dojo: D minor pentatonic, a slow koto-like pluck over a drone, a flute, a taiko and a block.
Signal Dojo() {
    Rng rng(0xD0D0);
    Arrangement song(84.0);
    const std::vector<Chord> chords = {{38, {62, 65, 69}}, {36, {60, 64, 67}}, {38, {62, 65, 69}}, {41, {60, 65, 69}},
                                       {38, {62, 65, 69}}, {36, {60, 64, 67}}, {43, {62, 67, 70}}, {38, {62, 65, 69}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar];
        const double b0 = bar * kBeatsPerBar;
        song.Add(Pad(Hz(c.root + 12), song.Seconds(3.6)), b0, 0.16);
        song.Add(Pad(Hz(c.root + 19), song.Seconds(3.6)), b0, 0.1);
        // The koto rolls the chord upwards on each half bar.
        for (double half : {0.0, 2.0})
            for (std::size_t k = 0; k < c.tones.size(); ++k)
                song.Add(Pluck(rng, Hz(c.tones[k]), 0.8, 0.75, 2.0), b0 + half + 0.25 * k, 0.26);
        song.Add(Taiko(rng), b0, 0.7);
        if (bar % 2 == 1) song.Add(Taiko(rng), b0 + 2.5, 0.45);
        song.Add(Mallet(1200.0, 0.05, {{1.0, 1.0, 0.03}, {1.58, 0.4, 0.02}}), b0 + 3.0, 0.18);
    }
    const std::vector<std::vector<double>> rhythms = {{0, 1.5, 2, 3}, {0, 2, 2.5, 3}, {0, 1, 2}, {0, 0.5, 2, 3.5}};
    for (const TuneNote& n : Tune(rng, Scale(62, {0, 3, 5, 7, 10}, 69, 88), chords, rhythms, 62))
        song.Add(Flute(rng, Hz(n.midi), song.Seconds(n.beats) * 0.9), n.beat, 0.3);
    return song.Loop(0.3);
}

// The night city: A minor, a warm pad, an electric-piano pulse, a round bass, kick and soft snaps.
Signal Night() {
    Rng rng(0x4E16);
    Arrangement song(96.0);
    const std::vector<Chord> chords = {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}},
                                       {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar];
        const double b0 = bar * kBeatsPerBar;
        for (int tone : c.tones) song.Add(Pad(Hz(tone), song.Seconds(3.8)), b0, 0.09);
        for (int e = 0; e < 8; ++e) {
            const int tone = c.tones[static_cast<std::size_t>(e) % c.tones.size()] + (e >= 4 ? 12 : 0);
            song.Add(EPiano(Hz(tone), song.Seconds(0.4)), b0 + 0.5 * e, 0.16);
            song.Add(Bass(Hz(c.root), song.Seconds(0.35)), b0 + 0.5 * e, e % 2 ? 0.3 : 0.42);
        }
        song.Add(Kick(), b0, 0.6);
        song.Add(Kick(), b0 + 2.0, 0.6);
        for (double beat : {1.0, 3.0}) song.Add(NoiseHit(rng, Type::BandPass, 1800.0, 0.9, 0.045), b0 + beat, 0.35);
        for (int s = 0; s < 16; ++s)
            song.Add(NoiseHit(rng, Type::HighPass, 8000.0, 0.7, 0.01), b0 + 0.25 * s, s % 4 == 2 ? 0.1 : 0.05);
    }
    const std::vector<std::vector<double>> rhythms = {{0, 1, 2, 3}, {0, 1.5, 2, 3.5}, {0, 2, 3}, {0, 0.5, 1, 2, 3}};
    for (const TuneNote& n : Tune(rng, Scale(57, {0, 2, 3, 5, 7, 8, 10}, 69, 84), chords, rhythms, 57))
        song.Add(EPiano(Hz(n.midi), song.Seconds(n.beats) * 0.85), n.beat, 0.3);
    return song.Loop(0.3);
}

// The playroom: a bouncy F major, a music box tune, plucked bass, a ticking block.
Signal Playroom() {
    Rng rng(0x7015);
    Arrangement song(120.0);
    const std::vector<Chord> chords = {{41, {65, 69, 72}}, {38, {65, 69, 74}}, {46, {65, 70, 74}}, {48, {64, 67, 72}},
                                       {41, {65, 69, 72}}, {38, {65, 69, 74}}, {46, {65, 70, 74}}, {48, {64, 67, 70}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar];
        const double b0 = bar * kBeatsPerBar;
        // Oom-pah: bass on the beat, the chord on the off-beats.
        for (int beat = 0; beat < kBeatsPerBar; ++beat) {
            song.Add(Pluck(rng, Hz(c.root + (beat % 2 ? 7 : 0)), 0.25, 0.3, 0.6), b0 + beat, 0.5);
            for (int tone : c.tones) song.Add(Marimba(Hz(tone), 0.15), b0 + beat + 0.5, 0.1);
        }
        for (double beat : {0.0, 1.0, 2.0, 3.0, 3.5})
            song.Add(Mallet(1800.0, 0.04, {{1.0, 1.0, 0.02}, {2.3, 0.3, 0.012}}), b0 + beat, beat == 0.0 ? 0.16 : 0.1);
    }
    const std::vector<std::vector<double>> rhythms = {
        {0, 0.5, 1, 2, 3}, {0, 1, 1.5, 2, 2.5, 3}, {0, 1, 2, 3, 3.5}, {0, 0.5, 1, 1.5, 2}};
    for (const TuneNote& n : Tune(rng, Scale(65, {0, 2, 4, 5, 7, 9, 11}, 72, 91), chords, rhythms, 65))
        song.Add(MusicBox(Hz(n.midi), song.Seconds(n.beats)), n.beat, 0.4);
    return song.Loop(0.25);
}

}  // namespace

std::vector<std::pair<std::string, Pcm>> MusicLoops() {
    std::vector<std::pair<std::string, Pcm>> loops;
    const std::pair<const char*, Signal (*)()> songs[] = {
        {"MusicOutdoors", Outdoors}, {"MusicDojo", Dojo}, {"MusicNight", Night}, {"MusicPlayroom", Playroom}};
    for (const auto& [name, make] : songs) loops.emplace_back(name, FinishMusic(make(), kMusicLoudestDb));
    return loops;
}

}  // namespace assetgen
