// The engine's log: every line goes to stderr, to an optional log file and into an in-memory
// ring buffer that the in-game log viewer reads. Texts are UTF-8 and pass through unchanged.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::uint64_t frame;  ///< frame count when the line was written
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view text);

    /// Writes the line the first time this text comes; later the same text is only counted, so a
    /// fault met every frame is one line, not thousands. WriteRepeats() tells the counts.
    static void Once(LogLevel level, std::string_view text);
    static void ErrorOnce(std::string_view text) { Once(LogLevel::Error, text); }
    /// How often a text given to Once came again after its line was written.
    static std::uint64_t Repeats(std::string_view text);
    /// One info line per text that came again ("repeated N more times: TEXT"), e.g. at exit.
    static void WriteRepeats();

    /// Also append every line to this file (created or truncated). False if it can't be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    /// A line could not be written to the log file (a full disk): the file was closed and one
    /// error line said so on stderr.
    static bool FileFailed();

    /// Lines below this level are not printed to stderr (they still reach the file and buffer).
    static void SetConsoleLevel(LogLevel level);

    /// The most recent lines, oldest first; at most RingCapacity().
    static std::vector<LogEntry> Recent();
    static std::size_t RingCapacity();
    static void ClearRecent();

    /// Lines written so far at each level (for reports and tests).
    static std::uint64_t Count(LogLevel level);

    /// An extra observer of every line (tests, the log viewer); returns a handle for RemoveSink.
    using Sink = std::function<void(const LogEntry&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
