/*
 * Checks logging through its ring buffer, file, sinks and repeat counting, then the percent
 * encoding of paths. The log is static state shared by the tests, so each log test raises the
 * console level to Error to keep its output quiet and puts Info back at the end. Sinks capture
 * locals of their test by reference, so they are removed by handle before those locals go out of
 * scope.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/format.h"

using namespace engine;

TEST(Log, RingBufferKeepsNewestLinesInOrderAndUtf8Intact) {
    Log::ClearRecent();
    Log::SetConsoleLevel(LogLevel::Error);
    const std::size_t cap = Log::RingCapacity();
    for (std::size_t i = 0; i < cap + 5; ++i) Log::Info("line {}", i);
    Log::Warning("加载失败 Failed Load_Music from Sound/Click");
    const auto recent = Log::Recent();
    ASSERT_EQ(recent.size(), cap);
    EXPECT_EQ(recent.front().text, "line 6");
    EXPECT_EQ(recent.back().text, "加载失败 Failed Load_Music from Sound/Click");
    EXPECT_EQ(recent.back().level, LogLevel::Warning);
    Log::SetConsoleLevel(LogLevel::Info);
}

TEST(Log, FileReceivesEveryLevel) {
    const std::string path = testing::TempDir() + "popdoll_log_test.txt";
    ASSERT_TRUE(Log::OpenFile(path));
    // The console level must not filter the file: the info line is still expected there.
    Log::SetConsoleLevel(LogLevel::Error);
    Log::Info("hello 你好");
    Log::Error("bad {}", 42);
    Log::CloseFile();
    Log::SetConsoleLevel(LogLevel::Info);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[info] hello 你好"), std::string::npos);
    EXPECT_NE(text.str().find("[error] bad 42"), std::string::npos);
}

TEST(Log, SinkSeesLinesUntilRemoved) {
    int seen = 0;
    const int h = Log::AddSink([&](const LogEntry& e) { seen += e.level == LogLevel::Error; });
    Log::SetConsoleLevel(LogLevel::Error);
    Log::Error("one");
    Log::RemoveSink(h);
    Log::Error("two");
    Log::SetConsoleLevel(LogLevel::Info);
    EXPECT_EQ(seen, 1);
}

// A fault met every frame is one line; the repeats are counted and told once, at the end.
TEST(Log, OnceWritesALineThenCountsItsRepeats) {
    std::vector<std::string> lines;
    const int h = Log::AddSink([&](const LogEntry& e) { lines.push_back(e.text); });
    Log::SetConsoleLevel(LogLevel::Error);
    // Counts run on across tests, so only the difference is compared.
    const std::uint64_t errorsBefore = Log::Count(LogLevel::Error);
    for (int frame = 0; frame < 90; ++frame) {
        Log::ErrorOnce("sprite weapon_0 is missing");
        // Frames 0, 3 … 87 make 30 calls: one written, 29 counted.
        if (frame % 3 == 0) Log::ErrorOnce("sound Click is missing");
    }
    EXPECT_EQ(Log::Count(LogLevel::Error) - errorsBefore, 2u);
    EXPECT_EQ(Log::Repeats("sprite weapon_0 is missing"), 89u);
    EXPECT_EQ(Log::Repeats("sound Click is missing"), 29u);
    Log::WriteRepeats();
    Log::WriteRepeats();  // nothing more came since
    Log::RemoveSink(h);
    Log::SetConsoleLevel(LogLevel::Info);
    EXPECT_EQ(lines, (std::vector<std::string>{"sprite weapon_0 is missing", "sound Click is missing",
                                               "repeated 29 more times: sound Click is missing",
                                               "repeated 89 more times: sprite weapon_0 is missing"}));
}

TEST(Format, PercentEncodePathKeepsOnlyPlainBytes) {
    EXPECT_EQ(PercentEncodePath("/home/p/popdoll/assets/privacy.html"), "/home/p/popdoll/assets/privacy.html");
    EXPECT_EQ(PercentEncodePath("/a b/100%/x#y?z"), "/a%20b/100%25/x%23y%3Fz");
    // Each UTF-8 byte is escaped by itself, so two characters of three bytes give six escapes.
    EXPECT_EQ(PercentEncodePath("/游戏"), "/%E6%B8%B8%E6%88%8F");
}
