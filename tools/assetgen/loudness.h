// How loud a clip is, the way the mix is balanced: the peak, and the loudest 50 ms of the clip after an
// A-weighting filter (the ear's sensitivity: bass and the very top count less), both in dBFS where a
// sample of ±1 is 0 dB (so a full-scale sine's RMS reads −3 dB). Used by the generator to set each
// clip's level and by the loudness table (popdoll_assetgen --loudness DIR).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct Loudness {
    double peakDb = -200.0;     ///< largest |sample|, dBFS
    double loudestDb = -200.0;  ///< A-weighted RMS of the loudest 50 ms window, dBFS
    double meanDb = -200.0;     ///< A-weighted RMS over the whole clip, dBFS
    double seconds = 0.0;       ///< length
    int clipped = 0;            ///< samples at full scale (±32767 or beyond): clipping
};

/// Measure samples at `sampleRate`, nominally within ±1. A clip shorter than the window is measured
/// over its whole length (and as if the rest of the window were silent).
Loudness Measure(const std::vector<double>& samples, int sampleRate);
/// The same for 16-bit samples.
Loudness Measure(const std::vector<std::int16_t>& samples, int sampleRate);

/// One clip as read from a 16-bit mono or stereo PCM WAV file (stereo is averaged to mono).
struct WavClip {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
};
/// Reads a canonical PCM WAV file; throws std::runtime_error naming the file when it is not one.
WavClip ReadWav(const std::filesystem::path& path);

/// The loudness table of every .wav file in `dir`, by name, one line per clip, with a header line.
std::string LoudnessTable(const std::filesystem::path& dir);

}  // namespace assetgen
