// The synthesised sound clips: the same bytes on every run, every clip the game names, well-formed WAV,
// normalised without clipping, the lengths each use wants, and no click at either end.
#include "tools/assetgen/sounds.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

namespace {

namespace fs = std::filesystem;

struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
};

// Interface sounds are short taps, weapon sounds one shot's worth, the win a jingle.
constexpr Expected kClips[] = {
    {"Click", 0.05, 0.12},    {"ClickUse", 0.05, 0.12}, {"Gold", 0.2, 0.8},       {"Sound1001", 0.15, 0.8},
    {"Sound1002", 0.15, 0.8}, {"Sound1003", 0.15, 0.8}, {"Sound1004", 0.15, 0.8}, {"Sound1005", 0.15, 0.8},
    {"Sound1006", 0.15, 0.8}, {"Sound1007", 0.15, 0.8}, {"Sound1008", 0.15, 0.8}, {"Sound1009", 0.15, 0.8},
    {"Sound1010", 0.15, 0.8}, {"Win", 1.3, 1.7},        {"Break", 0.25, 0.35},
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

        int peak = 0, run = 0, longestFullScaleRun = 0;
        for (int s : samples) {
            peak = std::max(peak, std::abs(s));
            run = std::abs(s) >= 32767 ? run + 1 : 0;
            longestFullScaleRun = std::max(longestFullScaleRun, run);
        }
        const double peakDb = 20.0 * std::log10(peak / 32768.0);
        EXPECT_GT(peakDb, -3.0);
        EXPECT_LT(peakDb, 0.0);
        EXPECT_LE(longestFullScaleRun, 2);

        // Starting or stopping away from zero is an audible click (and a seam when a clip repeats).
        EXPECT_LT(std::abs(samples.front()), 330);
        EXPECT_LT(std::abs(samples.back()), 330);
    }
}

TEST(SoundsErrors, AnUnwritableFolderThrows) {
    const fs::path file = fs::temp_directory_path() / ("popdoll_sounds_file_" + std::to_string(::getpid()));
    std::ofstream(file) << "a file, not a folder";
    EXPECT_THROW(assetgen::WriteSounds(file / "Sound"), std::runtime_error);
    fs::remove(file);
}

}  // namespace
