// Audio on SDL's dummy driver: clips load and play, missing or broken files are reported by path,
// one-shots overlap, a faded loop dies away under the next clip, and a run without a device is silent
// with one warning.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A 16-bit mono 44.1 kHz tone written as a plain PCM WAV file.
void WriteTone(const fs::path& path, float seconds) {
    const int rate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        for (int i = 0; i < 2; ++i) out.put(static_cast<char>(v >> (8 * i)));
    };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
}

// Waits on the wall clock: the dummy driver consumes sound in real time.
template <typename F>
bool EventuallyTrue(F&& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("popdoll_audio_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        WriteTone(dir_ / "short.wav", 0.05f);
        WriteTone(dir_ / "long.wav", 2.0f);
        // Every test runs on the dummy driver, whatever machine runs the suite.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        sink_ = Log::AddSink([this](const LogEntry& e) {
            if (e.level != LogLevel::Info) lines_.push_back(e);
        });
        Audio::Init();
    }
    void TearDown() override {
        Scene::ResetForTests();
        Audio::Shutdown();
        Log::RemoveSink(sink_);
        fs::remove_all(dir_);
    }

    std::shared_ptr<AudioClip> Load(const std::string& file) { return AudioClip::LoadFromFile((dir_ / file).string()); }
    AudioSource& NewSource(const std::string& name = "source") {
        return GameObject::Create(name)->AddComponent<AudioSource>();
    }
    int Count(LogLevel level) const {
        int n = 0;
        for (const LogEntry& e : lines_) n += e.level == level;
        return n;
    }

    fs::path dir_;
    int sink_ = 0;
    std::vector<LogEntry> lines_;
};

TEST_F(AudioTest, DummyDriverPlaysAClipToItsEnd) {
    ASSERT_TRUE(Audio::IsOpen());
    EXPECT_TRUE(Audio::IsAudible());  // the dummy driver was asked for, so it is no fallback
    const auto clip = Load("short.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "short");
    EXPECT_NEAR(clip->length(), 0.05f, 0.002f);

    AudioSource& source = NewSource();
    source.SetClip(clip);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(EventuallyTrue([&] { return !source.isPlaying(); }, std::chrono::seconds(3)));
    EXPECT_TRUE(lines_.empty()) << lines_.front().text;
}

TEST_F(AudioTest, LoopKeepsPlayingUntilStopped) {
    AudioSource& looping = NewSource("looping");
    looping.SetClip(Load("short.wav"));
    looping.SetLoop(true);
    looping.Play();
    AudioSource& once = NewSource("once");
    once.SetClip(Load("short.wav"));
    once.Play();

    ASSERT_TRUE(EventuallyTrue([&] { return !once.isPlaying(); }, std::chrono::seconds(3)));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // three more passes of the clip
    EXPECT_TRUE(looping.isPlaying());
    looping.Stop();
    EXPECT_FALSE(looping.isPlaying());
    EXPECT_EQ(Audio::PlayingChannels(), 0);
}

TEST_F(AudioTest, AFadedOutLoopDiesAwayOnItsOwnWhileTheNextClipStartsOverIt) {
    const auto clip = Load("short.wav");
    AudioSource& source = NewSource();
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // three passes of the clip
    ASSERT_TRUE(source.isPlaying());

    source.FadeOut(0.2f);
    EXPECT_FALSE(source.isPlaying()) << "a fading clip no longer counts as the source's own";
    EXPECT_EQ(source.fadingClips(), 1);
    EXPECT_EQ(Audio::PlayingChannels(), 1) << "it fades, it is not cut off";
    source.Play(0.2f);  // the next clip rises while the old one falls
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Audio::PlayingChannels(), 2);
    EXPECT_TRUE(EventuallyTrue([&] { return source.fadingClips() == 0; }, std::chrono::seconds(3)));
    EXPECT_TRUE(source.isPlaying()) << "the loop that replaced it goes on";
    EXPECT_EQ(Audio::PlayingChannels(), 1);

    // Stop cuts fading clips too; a fade with nothing playing does nothing.
    source.FadeOut(1.0f);
    source.Stop();
    EXPECT_EQ(Audio::PlayingChannels(), 0);
    source.FadeOut(0.1f);
    EXPECT_EQ(source.fadingClips(), 0);
}

TEST_F(AudioTest, UnreadableFilesYieldNullAndOneErrorNamingThePath) {
    std::ofstream(dir_ / "broken.wav") << "this is not a sound";
    for (const std::string file : {"missing.wav", "broken.wav"}) {
        lines_.clear();
        EXPECT_EQ(Load(file), nullptr) << file;
        ASSERT_EQ(Count(LogLevel::Error), 1) << file;
        EXPECT_NE(lines_.front().text.find((dir_ / file).string()), std::string::npos) << lines_.front().text;
    }
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheSourcesClip) {
    const auto clip = Load("long.wav");
    AudioSource& source = NewSource();
    source.SetClip(clip);
    source.Play();
    source.PlayOneShot(clip);
    source.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(source.playingOneShots(), 2);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Audio::PlayingChannels(), 3);

    // Playing the clip again restarts it and leaves the one-shots alone.
    source.Play();
    EXPECT_EQ(Audio::PlayingChannels(), 3);
    source.Stop();
    EXPECT_EQ(source.playingOneShots(), 0);
    EXPECT_EQ(Audio::PlayingChannels(), 0);
}

TEST_F(AudioTest, OneShotsBeyondTheChannelsReplaceTheOldestButNeverASourcesClip) {
    const auto clip = Load("long.wav");
    AudioSource& music = NewSource("music");
    music.SetClip(clip);
    music.SetLoop(true);
    music.Play();
    AudioSource& effects = NewSource("effects");
    for (int i = 0; i < Audio::Channels() + 8; ++i) effects.PlayOneShot(clip);

    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(effects.playingOneShots(), Audio::Channels() - 1);
    EXPECT_EQ(Audio::PlayingChannels(), Audio::Channels());
    EXPECT_TRUE(lines_.empty()) << lines_.front().text;

    // Destroying the source stops what it played.
    Object::DestroyImmediate(effects.gameObject());
    EXPECT_EQ(Audio::PlayingChannels(), 1);
}

TEST_F(AudioTest, InactiveSourceStaysSilentAndSaysSo) {
    AudioSource& source = NewSource();
    source.SetClip(Load("long.wav"));
    source.Play();
    ASSERT_TRUE(source.isPlaying());
    source.gameObject()->SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    source.PlayOneShot(source.clip());
    EXPECT_EQ(Audio::PlayingChannels(), 0);
    EXPECT_EQ(Count(LogLevel::Warning), 1);

    // Back on, a source that plays on awake starts its clip by itself.
    source.gameObject()->SetActive(true);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, NoDeviceMeansSilenceAndOneWarning) {
    Audio::Shutdown();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::Init();
    Audio::Shutdown();
    Audio::Init();  // a second attempt in the same run stays quiet

    EXPECT_TRUE(Audio::IsOpen());
    EXPECT_FALSE(Audio::IsAudible());
    AudioSource& source = NewSource();
    source.SetClip(Load("long.wav"));
    source.Play();
    source.PlayOneShot(source.clip());
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.playingOneShots(), 1);
    EXPECT_EQ(Count(LogLevel::Error), 0);
    ASSERT_EQ(Count(LogLevel::Warning), 1);
    EXPECT_NE(lines_.front().text.find("without sound"), std::string::npos) << lines_.front().text;
}

}  // namespace
}  // namespace engine
