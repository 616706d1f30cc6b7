// Filters, noise colours, effects and the finishing steps of the sound synthesiser.
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>

#include "tools/assetgen/loudness.h"

namespace assetgen::synth {

void Biquad::Set(Type type, double hz, double q, double gainDb) {
    const double w0 = kTwoPi * std::clamp(hz, 10.0, 0.45 * kSampleRate) / kSampleRate;
    const double cosW = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    switch (type) {
        case Type::LowPass:
            b0 = b2 = (1.0 - cosW) / 2.0;
            b1 = 1.0 - cosW;
            a0 = 1.0 + alpha, a1 = -2.0 * cosW, a2 = 1.0 - alpha;
            break;
        case Type::HighPass:
            b0 = b2 = (1.0 + cosW) / 2.0;
            b1 = -(1.0 + cosW);
            a0 = 1.0 + alpha, a1 = -2.0 * cosW, a2 = 1.0 - alpha;
            break;
        case Type::BandPass:
            b0 = alpha, b1 = 0.0, b2 = -alpha;
            a0 = 1.0 + alpha, a1 = -2.0 * cosW, a2 = 1.0 - alpha;
            break;
        case Type::Peak: {
            const double a = std::pow(10.0, gainDb / 40.0);
            b0 = 1.0 + alpha * a, b1 = -2.0 * cosW, b2 = 1.0 - alpha * a;
            a0 = 1.0 + alpha / a, a1 = -2.0 * cosW, a2 = 1.0 - alpha / a;
            break;
        }
    }
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

double PinkNoise::Next() {
    const double white = rng_.Bipolar();
    b0_ = 0.99765 * b0_ + white * 0.0990460;
    b1_ = 0.96300 * b1_ + white * 0.2965164;
    b2_ = 0.57000 * b2_ + white * 1.0526913;
    return (b0_ + b1_ + b2_ + white * 0.1848) * 0.25;
}

double SmoothRandom::Next() {
    position_ += step_;
    if (position_ >= 1.0) {
        position_ -= 1.0;
        from_ = to_;
        to_ = rng_.Bipolar();
    }
    const double w = 0.5 - 0.5 * std::cos(kPi * position_);
    return from_ + (to_ - from_) * w;
}

void MixInto(Signal& target, const Signal& source, double startSeconds, double gain) {
    const std::size_t start = SamplesOf(startSeconds);
    for (std::size_t i = 0; i < source.size() && start + i < target.size(); ++i) target[start + i] += gain * source[i];
}

void Saturate(Signal& signal, double drive) {
    const double norm = 1.0 / std::tanh(drive);
    for (double& x : signal) x = std::tanh(drive * x) * norm;
}

namespace {

// Freeverb's mutually prime delay lengths (samples at 44.1 kHz).
constexpr std::array<int, 6> kCombDelays = {1116, 1188, 1277, 1356, 1422, 1491};
constexpr std::array<int, 3> kAllpassDelays = {556, 441, 341};

class Comb {
public:
    Comb(std::size_t length, double feedback, double damping)
        : buffer_(length, 0.0), feedback_(feedback), damping_(damping) {}
    double Process(double x) {
        const double y = buffer_[index_];
        filtered_ = y * (1.0 - damping_) + filtered_ * damping_;
        buffer_[index_] = x + filtered_ * feedback_;
        index_ = (index_ + 1) % buffer_.size();
        return y;
    }

private:
    std::vector<double> buffer_;
    double feedback_, damping_;
    double filtered_ = 0.0;
    std::size_t index_ = 0;
};

class Allpass {
public:
    explicit Allpass(std::size_t length) : buffer_(length, 0.0) {}
    double Process(double x) {
        const double delayed = buffer_[index_];
        buffer_[index_] = x + delayed * 0.5;
        index_ = (index_ + 1) % buffer_.size();
        return delayed - x;
    }

private:
    std::vector<double> buffer_;
    std::size_t index_ = 0;
};

// Removes DC and sub-audio drift (leaky integrators in the noise colours leave some).
void RemoveDc(Signal& signal) {
    Biquad highPass(Biquad::Type::HighPass, 20.0, 0.707);
    for (double& x : signal) x = highPass.Process(x);
}

// The gain that keeps every sample within `ceiling`: each sample's own limit, held from kLookAhead
// samples before it (so the gain is already down when the peak comes), recovering with kRelease, then
// smoothed over kLookAhead samples (an average of values that are each at or below the limit). A
// circular signal is processed as three copies and the middle one kept, so the loop seam is seamless.
std::vector<double> LimiterGain(const Signal& signal, double ceiling, bool circular) {
    constexpr std::size_t kLookAhead = 88;  // 2 ms
    const double release = 1.0 - std::exp(-1.0 / (0.06 * kSampleRate));
    const std::size_t n = signal.size();
    const std::size_t copies = circular ? 3 : 1;
    const auto at = [&](std::size_t i) { return std::abs(signal[i % n]); };
    const std::size_t total = n * copies;
    std::vector<double> need(total);
    for (std::size_t i = 0; i < total; ++i) need[i] = at(i) > ceiling ? ceiling / at(i) : 1.0;
    // Sliding minimum over the next kLookAhead samples (indices kept in a queue of rising need).
    std::vector<double> held(total);
    std::deque<std::size_t> window;
    for (std::size_t k = total; k-- > 0;) {
        while (!window.empty() && need[window.back()] >= need[k]) window.pop_back();
        window.push_back(k);
        while (window.front() >= k + kLookAhead) window.pop_front();
        held[k] = need[window.front()];
    }
    double level = 1.0;
    for (double& g : held) g = level = std::min(g, level + (1.0 - level) * release);
    std::vector<double> gain(n);
    double sum = kLookAhead;  // as if the gain had been 1 before the start
    for (std::size_t i = 0; i < total; ++i) {
        sum += held[i] - (i >= kLookAhead ? held[i - kLookAhead] : 1.0);
        if (i / n == copies / 2) gain[i % n] = sum / kLookAhead;
    }
    return gain;
}

constexpr double kMaxLimitDb = 6.0;

// Gain to the loudness wanted, limiting what goes over the ceiling; the limiter takes a little
// loudness back, so a few rounds close in on the target. The limiter never takes more than
// kMaxLimitDb off a peak (beyond that a hit loses its snap): a recipe too peaky for its place falls
// short of it, and the loudness test says so.
Pcm Level(const Signal& signal, double loudestDb, bool circular) {
    const double ceiling = std::pow(10.0, kCeilingDb / 20.0);
    double peak = 0.0;
    for (double x : signal) peak = std::max(peak, std::abs(x));
    const double maxGain = peak > 0.0 ? ceiling / peak * std::pow(10.0, kMaxLimitDb / 20.0) : 1.0;
    double gain = 1.0;
    Signal out = signal;
    for (int round = 0; round < 8; ++round) {
        const double measured = Measure(out, kSampleRate).loudestDb;
        if (measured < -150.0) break;
        const double missing = loudestDb - measured;
        if (round > 0 && std::abs(missing) < 0.05) break;
        gain = std::min(gain * std::pow(10.0, missing / 20.0), maxGain);
        for (std::size_t i = 0; i < signal.size(); ++i) out[i] = signal[i] * gain;
        const std::vector<double> limit = LimiterGain(out, ceiling, circular);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] *= limit[i];
    }
    Pcm pcm(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(
            std::clamp<long>(std::lround(std::clamp(out[i], -ceiling, ceiling) * 32767.0), -32767, 32767));
    return pcm;
}

}  // namespace

void AddRoom(Signal& signal, double size, double feedback, double damping, double wet) {
    std::vector<Comb> combs;
    for (int delay : kCombDelays) combs.emplace_back(static_cast<std::size_t>(delay * size) + 1, feedback, damping);
    std::vector<Allpass> allpasses;
    for (int delay : kAllpassDelays) allpasses.emplace_back(static_cast<std::size_t>(delay * size) + 1);
    for (double& x : signal) {
        double room = 0.0;
        for (Comb& comb : combs) room += comb.Process(x);
        room /= static_cast<double>(combs.size());
        for (Allpass& allpass : allpasses) room = allpass.Process(room);
        x += wet * room;
    }
}

void Flange(Signal& signal, double baseMs, double depthMs, double rateHz, double mix) {
    const Signal dry = signal;
    Phasor lfo;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double delay = (baseMs + depthMs * lfo.Sine(rateHz)) * 1e-3 * kSampleRate;
        const double position = static_cast<double>(i) - delay;
        if (position < 0.0) continue;
        const auto j = static_cast<std::size_t>(position);
        const double frac = position - static_cast<double>(j);
        const double delayed = dry[j] * (1.0 - frac) + (j + 1 < dry.size() ? dry[j + 1] : 0.0) * frac;
        signal[i] = dry[i] + mix * delayed;
    }
}

Pcm FinishOneShot(Signal signal, double fadeOutSeconds, double loudestDb) {
    RemoveDc(signal);
    const std::size_t fadeIn = std::min(SamplesOf(0.001), signal.size());
    for (std::size_t i = 0; i < fadeIn; ++i)
        signal[i] *= SmoothStep(static_cast<double>(i), 0.0, static_cast<double>(fadeIn));
    const std::size_t fadeOut = std::min(SamplesOf(fadeOutSeconds), signal.size());
    for (std::size_t i = 0; i < fadeOut; ++i)
        signal[signal.size() - 1 - i] *= SmoothStep(static_cast<double>(i), 0.0, static_cast<double>(fadeOut));
    return Level(signal, loudestDb, false);
}

Pcm FinishLoop(Signal signal, double loopSeconds, double crossfadeSeconds, double loudestDb) {
    RemoveDc(signal);
    const std::size_t length = SamplesOf(loopSeconds);
    const std::size_t fade = SamplesOf(crossfadeSeconds);
    if (signal.size() < length + fade) throw std::logic_error("loop source shorter than loop plus crossfade");
    // Equal-power crossfade: the two ends are uncorrelated noise, so their powers add.
    Signal loop(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 0; i < fade; ++i) {
        const double a = 0.5 * kPi * static_cast<double>(i) / static_cast<double>(fade);
        loop[i] = signal[i] * std::sin(a) + signal[length + i] * std::cos(a);
    }
    // The upward zero crossing with the smallest step becomes sample 0; the sample before it, the last.
    std::size_t best = 0;
    double bestStep = 1e9;
    for (std::size_t i = 0; i < length; ++i) {
        const double before = loop[(i + length - 1) % length];
        const double step = loop[i] - before;
        if (before <= 0.0 && loop[i] >= 0.0 && step < bestStep) bestStep = step, best = i;
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(best), loop.end());
    return Level(loop, loudestDb, true);
}

Pcm FinishMusic(Signal loop, double loudestDb) {
    // Taking out the mean keeps the loop periodic (a filter would leave a seam where it started).
    const double mean = std::accumulate(loop.begin(), loop.end(), 0.0) / static_cast<double>(loop.size());
    for (double& x : loop) x -= mean;
    return Level(loop, loudestDb, true);
}

void WriteWav(const std::filesystem::path& path, const Pcm& samples) {
    std::string bytes;
    auto u16 = [&](std::uint32_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);  // fmt chunk size
    u16(1);   // PCM
    u16(1);   // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);  // bytes per second
    u16(2);                // bytes per frame
    u16(16);               // bits per sample
    bytes += "data";
    u32(dataBytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("can't write sound " + path.string());
}

}  // namespace assetgen::synth
