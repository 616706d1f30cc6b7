// The synthesised sound clips: the same bytes on every run, every clip the game names, well-formed WAV,
// no clipping, the lengths each use wants, no click at either end of a one-shot nor at the seam of a
// loop, and the mix: hits and shots over the interface, the interface over the music.
#include "tools/assetgen/sounds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/loudness.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { OneShot, Loop };

struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    Kind kind = Kind::OneShot;
};

// Interface sounds are short taps, weapon sounds one shot's worth, the streams a short loop, the win a
// jingle, the music eight bars.
constexpr Expected kClips[] = {
    {"Click", 0.05, 0.12},
    {"ClickUse", 0.05, 0.12},
    {"Gold", 0.2, 0.8},
    {"Sound1001", 0.15, 0.8},
    {"Sound1002", 0.15, 0.8},
    {"Sound1003", 0.15, 0.8},
    {"Sound1004", 0.15, 0.8},
    {"Sound1005", 0.15, 0.8},
    {"Sound1006", 0.15, 0.8},
    {"Sound1007", 0.3, 0.8, Kind::Loop},
    {"Sound1008", 0.3, 0.8, Kind::Loop},
    {"Sound1009", 0.15, 0.8},
    {"Sound1010", 0.15, 0.8},
    {"Win", 1.3, 1.7},
    {"Break", 0.25, 0.35},
    {"MusicOutdoors", 12.0, 30.0, Kind::Loop},
    {"MusicDojo", 12.0, 30.0, Kind::Loop},
    {"MusicNight", 12.0, 30.0, Kind::Loop},
    {"MusicPlayroom", 12.0, 30.0, Kind::Loop},
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

class SoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("popdoll_sounds_test_" + std::to_string(::getpid()));
        assetgen::WriteSounds(root_ / "a");
        assetgen::WriteSounds(root_ / "b");
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    static fs::path root_;
};
fs::path SoundsTest::root_;

TEST_F(SoundsTest, TwoRunsWriteTheSameBytesAndOnlyTheExpectedClips) {
    std::set<std::string> expected;
    for (const Expected& clip : kClips) expected.insert(std::string(clip.name) + ".wav");
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(root_ / "a")) written.insert(entry.path().filename().string());
    EXPECT_EQ(written, expected);

    std::set<std::string> contents;
    for (const std::string& file : expected) {
        const std::string a = ReadBytes(root_ / "a" / file);
        EXPECT_EQ(a, ReadBytes(root_ / "b" / file)) << file;
        contents.insert(a);
    }
    EXPECT_EQ(contents.size(), expected.size()) << "two clips came out identical";
}

TEST_F(SoundsTest, EveryClipIsCleanNormalisedMonoPcmOfItsLength) {
    for (const Expected& clip : kClips) {
        SCOPED_TRACE(clip.name);
        const std::string b = ReadBytes(root_ / "a" / (std::string(clip.name) + ".wav"));
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(U32(b, 4), b.size() - 8);
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(U32(b, 16), 16u);
        EXPECT_EQ(U16(b, 20), 1);  // PCM
        EXPECT_EQ(U16(b, 22), 1);  // mono
        EXPECT_EQ(U32(b, 24), 44100u);
        EXPECT_EQ(U32(b, 28), 88200u);
        EXPECT_EQ(U16(b, 32), 2);
        EXPECT_EQ(U16(b, 34), 16);
        EXPECT_EQ(b.substr(36, 4), "data");
        ASSERT_EQ(U32(b, 40), b.size() - 44);

        std::vector<int> samples;
        for (std::size_t at = 44; at + 1 < b.size(); at += 2) samples.push_back(static_cast<std::int16_t>(U16(b, at)));
        const double seconds = samples.size() / 44100.0;
        EXPECT_GE(seconds, clip.minSeconds);
        EXPECT_LE(seconds, clip.maxSeconds);

        int peak = 0;
        for (int sample : samples) peak = std::max(peak, std::abs(sample));
        EXPECT_LE(20.0 * std::log10(peak / 32768.0), -0.99) << "headroom for overlaps";

        if (clip.kind == Kind::OneShot) {
            // Starting or stopping away from zero is an audible click.
            EXPECT_LT(std::abs(samples.front()), 330);
            EXPECT_LT(std::abs(samples.back()), 330);
        } else {
            // Played end to end, the step from the last sample to the first is like any other step.
            std::vector<int> steps;
            for (std::size_t i = 1; i < samples.size(); ++i) steps.push_back(std::abs(samples[i] - samples[i - 1]));
            std::sort(steps.begin(), steps.end());
            EXPECT_LE(std::abs(samples.front() - samples.back()), steps[steps.size() * 99 / 100]);
        }
    }
}

// The mix, as groups from loud to quiet. A group's quietest clip is at least `margin` dB louder (loudest
// 50 ms, A-weighted) than the next group's loudest.
struct MixStep {
    std::vector<const char*> louder;
    std::vector<const char*> quieter;
    double margin;
};

const MixStep kMix[] = {
    {{"Sound1001", "Sound1002", "Sound1003", "Sound1004", "Sound1005", "Sound1006", "Sound1007", "Sound1008",
      "Sound1009", "Sound1010", "Break"},
     {"Click", "ClickUse", "Gold"},
     2.0},
    {{"Win"}, {"Click", "ClickUse", "Gold"}, 1.0},
    {{"Click", "ClickUse", "Gold"}, {"MusicOutdoors", "MusicDojo", "MusicNight", "MusicPlayroom"}, 2.0},
};

TEST_F(SoundsTest, HitsAndShotsLeadTheInterfaceAndTheMusicSitsUnderBoth) {
    const auto loudest = [](const char* name) {
        const assetgen::WavClip wav = assetgen::ReadWav(root_ / "a" / (std::string(name) + ".wav"));
        return assetgen::Measure(wav.samples, wav.sampleRate).loudestDb;
    };
    for (const MixStep& step : kMix) {
        std::string quietestLoud, loudestQuiet;
        double low = 1e9, high = -1e9;
        for (const char* name : step.louder)
            if (const double db = loudest(name); db < low) low = db, quietestLoud = name;
        for (const char* name : step.quieter)
            if (const double db = loudest(name); db > high) high = db, loudestQuiet = name;
        EXPECT_GE(low - high, step.margin)
            << quietestLoud << " at " << low << " dB against " << loudestQuiet << " at " << high << " dB";
    }
}

// The meter itself: a half-scale sine's RMS is −9 dB, less what the A-weighting takes at its frequency.
TEST(Loudness, ASineReadsItsRmsLessTheAWeighting) {
    struct Case {
        double hz, weightingDb;
    };
    for (const Case c :
         {Case{1000.0, 0.0}, Case{100.0, -19.1}, Case{50.0, -30.2}, Case{4000.0, 1.0}, Case{10000.0, -2.5}}) {
        std::vector<double> sine(44100 / 2);
        for (std::size_t i = 0; i < sine.size(); ++i)
            sine[i] = 0.5 * std::sin(2.0 * 3.14159265358979 * c.hz * i / 44100.0);
        const assetgen::Loudness l = assetgen::Measure(sine, 44100);
        EXPECT_NEAR(l.loudestDb, -9.03 + c.weightingDb, 0.3) << c.hz << " Hz";
        EXPECT_NEAR(l.peakDb, -6.02, 0.01);
        EXPECT_EQ(l.clipped, 0);
        EXPECT_NEAR(l.seconds, 0.5, 1e-9);
    }
    // A clip shorter than the window counts the silence after it: 25 ms of tone reads 3 dB down.
    std::vector<double> blip(44100 / 40);
    for (std::size_t i = 0; i < blip.size(); ++i) blip[i] = std::sin(2.0 * 3.14159265358979 * 1000.0 * i / 44100.0);
    const assetgen::Loudness l = assetgen::Measure(blip, 44100);
    EXPECT_NEAR(l.loudestDb, -6.02, 0.3);
    EXPECT_GT(l.clipped, 0) << "a sine at full scale touches it";
}

TEST(SoundsErrors, AnUnwritableFolderThrows) {
    const fs::path file = fs::temp_directory_path() / ("popdoll_sounds_file_" + std::to_string(::getpid()));
    std::ofstream(file) << "a file, not a folder";
    EXPECT_THROW(assetgen::WriteSounds(file / "Sound"), std::runtime_error);
    fs::remove(file);
}

}  // namespace
