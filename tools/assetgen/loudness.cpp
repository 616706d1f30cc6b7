// The A-weighting filter (IEC 61672's poles, each as a first-order section by the bilinear transform,
// the whole set scaled to 0 dB at 1 kHz), the sliding 50 ms window, the WAV
// reader and the table.
#include "tools/assetgen/loudness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace assetgen {
namespace {

// Measures how loud sound clips are, in decibels relative to a full-scale amplitude of 1. ReadWav
// reduces a file to mono 16-bit samples, Measure takes the peak from them as they are and the mean
// and loudest levels from a weighted copy, and LoudnessTable does both for a folder. The filter
// remembers earlier samples, so each clip needs a fresh AWeighting fed in time order.
constexpr double kPi = 3.14159265358979323846;
constexpr double kWindowSeconds = 0.05;

// An amplitude of 0.5 gives about -6 dB. The floor joins up with the formula, as 1e-10 is exactly
// -200 dB, and it spares silence from becoming minus infinity.
double ToDb(double amplitude) {
    return amplitude > 1e-10 ? 20.0 * std::log10(amplitude) : -200.0;
}

/// y = b0·x + b1·x[−1] − a1·y[−1].
struct FirstOrder {
    double b0, b1, a1;
    double x1 = 0.0, y1 = 0.0;
    double Process(double x) {
        const double y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x, y1 = y;
        return y;
    }
    // Evaluates the section's transfer function on the unit circle at hz. It leaves x1 and y1
    // alone, so it can be asked before any sample is processed.
    std::complex<double> Response(double hz, int rate) const {
        const std::complex<double> zInv = std::polar(1.0, -2.0 * kPi * hz / rate);
        return (b0 + b1 * zInv) / (1.0 + a1 * zInv);
    }
};

/// s/(s+ω) (high-pass) or ω/(s+ω) (low-pass) at cornerHz, exact at matchHz (the bilinear transform
/// bends every other frequency a little).
FirstOrder Section(double cornerHz, double matchHz, int rate, bool highPass) {
    const double w = 2.0 * kPi * cornerHz;
    const double match = 2.0 * kPi * matchHz;
    // Chosen so that the digital response equals the analogue one at matchHz. matchHz must lie
    // below half the sample rate, where the tangent would change sign.
    const double k = match / std::tan(match / (2.0 * rate));
    const double norm = 1.0 / (k + w);
    const double a1 = (w - k) * norm;
    // The high-pass coefficients b0 and b1 cancel, so a constant input dies away; the low-pass
    // ones are equal, which gives gain 1 at 0 Hz and zero at half the sample rate.
    return highPass ? FirstOrder{k * norm, -k * norm, a1} : FirstOrder{w * norm, w * norm, a1};
}

/// A-weighting: s⁴ over two poles at 20.6 Hz, one at 107.7 Hz, one at 737.9 Hz and two at 12194 Hz.
/// The high poles are matched at 9 kHz, which keeps the curve within 0.3 dB of the standard up to
/// 10 kHz at 44.1 kHz.
class AWeighting {
public:
    explicit AWeighting(int rate) {
        for (double hz : {20.598997, 20.598997, 107.65265, 737.86223}) sections_.push_back(Section(hz, hz, rate, true));
        for (int i = 0; i < 2; ++i) sections_.push_back(Section(12194.217, 9000.0, rate, false));
        std::complex<double> at1k = 1.0;
        for (const FirstOrder& s : sections_) at1k *= s.Response(1000.0, rate);
        gain_ = 1.0 / std::abs(at1k);
    }
    // Sections run in series, each feeding the next, and keep their state from call to call.
    double Process(double x) {
        for (FirstOrder& s : sections_) x = s.Process(x);
        return x * gain_;
    }

private:
    std::vector<FirstOrder> sections_;
    double gain_ = 1.0;
};

}  // namespace

// An empty clip or a rate of zero or less returns a default Loudness, which also keeps the
// divisions below away from zero.
Loudness Measure(const std::vector<double>& samples, int sampleRate) {
    Loudness out;
    if (samples.empty() || sampleRate <= 0) return out;
    out.seconds = static_cast<double>(samples.size()) / sampleRate;
    double peak = 0.0;
    for (double x : samples) {
        peak = std::max(peak, std::abs(x));
        // The threshold is the largest positive 16-bit value after scaling, so both 32767 and
        // -32768 count as clipped.
        out.clipped += std::abs(x) >= 32767.0 / 32768.0;
    }
    out.peakDb = ToDb(peak);

    AWeighting weighting(sampleRate);
    std::vector<double> squares(samples.size());
    double total = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double y = weighting.Process(samples[i]);
        squares[i] = y * y;
        total += squares[i];
    }
    out.meanDb = ToDb(std::sqrt(total / static_cast<double>(samples.size())));

    // 2205 samples at 44.1 kHz.
    const auto window = static_cast<std::size_t>(std::lround(kWindowSeconds * sampleRate));
    double sum = 0.0, loudest = 0.0;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        sum += squares[i];
        // Dropping the sample that leaves the window keeps the sum current without adding up the
        // whole window at each step.
        if (i >= window) sum -= squares[i - window];
        loudest = std::max(loudest, sum);
    }
    // Divides by the full window even if the clip is shorter, as though silence filled the rest: a
    // clip of half the window reads about 3 dB below its own mean.
    out.loudestDb = ToDb(std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window)));
    return out;
}

Loudness Measure(const std::vector<std::int16_t>& samples, int sampleRate) {
    std::vector<double> x(samples.size());
    std::transform(samples.begin(), samples.end(), x.begin(), [](std::int16_t s) { return s / 32768.0; });
    return Measure(x, sampleRate);
}

// A file that can't be opened reads as an empty string and so fails the header check.
WavClip ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto fail = [&](const char* why) {
        return std::runtime_error("sound " + path.string() + " is not a 16-bit PCM WAV file (" + why + ")");
    };
    const auto u16 = [&](std::size_t at) {
        // Little-endian. The casts to unsigned char stop bytes of 0x80 and above from being
        // sign-extended; callers check the bounds first.
        return static_cast<unsigned>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) throw fail("no RIFF header");

    WavClip clip;
    unsigned channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (body + size > b.size()) throw fail("a chunk runs past the end");
        if (id == "fmt ") {
            if (size < 16 || u16(body) != 1) throw fail("not PCM");
            channels = u16(body + 2);
            clip.sampleRate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            // The format chunk has to come before the data: until it is read, bits and channels
            // are 0 and this check throws.
            if (bits != 16 || channels < 1 || channels > 2) throw fail("not 16-bit mono or stereo");
            for (std::size_t i = body; i + 2 * channels <= body + size; i += 2 * channels) {
                int sum = 0;
                // The cast to int16 brings the sign back, so 0xFFFF adds -1. Stereo is averaged:
                // 100 and -50 give 25. An incomplete frame at the end is left out by the loop
                // condition.
                for (unsigned c = 0; c < channels; ++c) sum += static_cast<std::int16_t>(u16(i + 2 * c));
                clip.samples.push_back(static_cast<std::int16_t>(sum / static_cast<int>(channels)));
            }
            return clip;
        }
        // Chunks are padded to an even length, so a size of 5 advances 6 bytes past the header.
        at = body + size + (size & 1);
    }
    throw fail("no data chunk");
}

std::string LoudnessTable(const std::filesystem::path& dir) {
    // The map sorts rows by clip name, since directory iteration promises no order.
    std::map<std::string, Loudness> clips;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav") continue;
        const WavClip wav = ReadWav(entry.path());
        clips[entry.path().stem().string()] = Measure(wav.samples, wav.sampleRate);
    }
    std::string table = "clip          peak dBFS  loudest 50ms A dB  mean A dB  length s  clipped\n";
    char line[160];
    for (const auto& [name, l] : clips) {
        std::snprintf(line, sizeof line, "%-12s  %9.1f  %17.1f  %9.1f  %8.2f  %7d\n", name.c_str(), l.peakDb,
                      l.loudestDb, l.meanDb, l.seconds, l.clipped);
        table += line;
    }
    return table;
}

}  // namespace assetgen
