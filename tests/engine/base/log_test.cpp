#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/base/log.h"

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
