#include "engine/base/log.h"

#include <array>
#include <cstdio>
#include <deque>
#include <map>

#include "engine/base/time.h"

namespace engine {
namespace {

constexpr std::size_t kRingCapacity = 2000;

struct LogState {
    std::deque<LogEntry> ring;
    std::FILE* file = nullptr;
    LogLevel consoleLevel = LogLevel::Info;
    std::array<std::uint64_t, 3> counts{};
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    LogEntry entry{level, Time::frameCount(), std::string(text)};
    s.counts[static_cast<int>(level)]++;
    if (level >= s.consoleLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%llu [%s] %.*s\n", static_cast<unsigned long long>(entry.frame),
                     LogLevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
    }
    if (s.ring.size() == kRingCapacity) s.ring.pop_front();
    s.ring.push_back(entry);
    // Copy so that a sink may remove itself while being called.
    const auto sinks = s.sinks;
    for (const auto& [handle, sink] : sinks) sink(entry);
}

bool Log::OpenFile(const std::string& path) {
    CloseFile();
    State().file = std::fopen(path.c_str(), "w");
    return State().file != nullptr;
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

std::vector<LogEntry> Log::Recent() { return {State().ring.begin(), State().ring.end()}; }

std::size_t Log::RingCapacity() { return kRingCapacity; }

void Log::ClearRecent() { State().ring.clear(); }

std::uint64_t Log::Count(LogLevel level) { return State().counts[static_cast<int>(level)]; }

int Log::AddSink(Sink sink) {
    const int handle = State().nextSink++;
    State().sinks.emplace(handle, std::move(sink));
    return handle;
}

void Log::RemoveSink(int handle) { State().sinks.erase(handle); }

}  // namespace engine
