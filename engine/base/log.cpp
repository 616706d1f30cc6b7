/*
 * Sends every line through Write, which counts it, prints it to stderr if its level is high
 * enough, appends it to the log file if one is open, stores it in a bounded buffer and last calls
 * the sinks. Once stands in front of Write and lets a text through the first time only, counting
 * the rest for WriteRepeats. All of this shares one state object, created on first use.
 */
#include "engine/base/log.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "engine/base/time.h"

namespace engine {
namespace {

constexpr std::size_t kRingCapacity = 2000;

struct LogState {
    std::deque<LogEntry> ring;
    std::FILE* file = nullptr;
    std::string filePath;
    bool fileFailed = false;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, std::uint64_t, std::less<>> repeats;  ///< texts given to Once, and how often again
    LogLevel consoleLevel = LogLevel::Info;
    // Indexed by the value of LogLevel, so a new level needs a larger array.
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
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    LogEntry entry{level, Time::frameCount(), std::string(text)};
    s.counts[static_cast<int>(level)]++;
    // Relies on LogLevel being declared from least to most severe.
    if (level >= s.consoleLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        // Flushing each line hands it to the system at once, so it outlives a crash of the
        // program, and a write error shows at the line that met it.
        const bool written = std::fprintf(s.file, "%llu [%s] %.*s\n", static_cast<unsigned long long>(entry.frame),
                                          LogLevelName(level), static_cast<int>(text.size()), text.data()) >= 0 &&
                             std::fflush(s.file) == 0;
        if (!written) {
            // Said once, where it can still be read; the lines go on to stderr and the buffer.
            const std::string reason = std::strerror(errno != 0 ? errno : EIO);
            // The reason was read beforehand because fclose may change errno.
            std::fclose(s.file);
            // Must be null before the nested Write below, which then skips this block instead of
            // failing again. That error line enters the buffer ahead of the line being written
            // now.
            s.file = nullptr;
            s.fileFailed = true;
            Write(LogLevel::Error,
                  "log file " + s.filePath + " can't be written (" + reason + "); logging to stderr only");
        }
    }
    // Makes room by dropping the oldest line, so the buffer never exceeds its capacity.
    if (s.ring.size() == kRingCapacity) s.ring.pop_front();
    s.ring.push_back(entry);
    // Copy so that a sink may remove itself while being called.
    const auto sinks = s.sinks;
    for (const auto& [handle, sink] : sinks) sink(entry);
}

// Closes any earlier file first. When opening fails, file stays null and Write carries on without
// it.
bool Log::OpenFile(const std::string& path) {
    CloseFile();
    State().file = std::fopen(path.c_str(), "w");
    State().filePath = path;
    return State().file != nullptr;
}

bool Log::FileFailed() {
    return State().fileFailed;
}

void Log::Once(LogLevel level, std::string_view text) {
    auto& repeats = State().repeats;
    if (auto found = repeats.find(text); found != repeats.end()) {
        ++found->second;
        return;
    }
    // Recorded before writing, so a sink that passes the same text to Once only raises the count.
    // It starts at 0 because the first line is not a repeat.
    repeats.emplace(std::string(text), 0);
    Write(level, text);
}

std::uint64_t Log::Repeats(std::string_view text) {
    const auto& repeats = State().repeats;
    const auto found = repeats.find(text);
    return found == repeats.end() ? 0 : found->second;
}

void Log::WriteRepeats() {
    for (auto& [text, count] : State().repeats) {
        if (count == 0) continue;
        Info("repeated {} more times: {}", count, text);
        // The text stays known with its count back at 0: a later call reports only newer repeats,
        // and Once still won't write the line again.
        count = 0;
    }
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetConsoleLevel(LogLevel level) {
    State().consoleLevel = level;
}

std::vector<LogEntry> Log::Recent() {
    return {State().ring.begin(), State().ring.end()};
}

std::size_t Log::RingCapacity() {
    return kRingCapacity;
}

void Log::ClearRecent() {
    State().ring.clear();
}

std::uint64_t Log::Count(LogLevel level) {
    return State().counts[static_cast<int>(level)];
}

// Handles count up from 1 and are not reused, so an old handle can't remove a newer sink.
int Log::AddSink(Sink sink) {
    const int handle = State().nextSink++;
    State().sinks.emplace(handle, std::move(sink));
    return handle;
}

void Log::RemoveSink(int handle) {
    State().sinks.erase(handle);
}

}  // namespace engine
