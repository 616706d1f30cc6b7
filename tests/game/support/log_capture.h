// Collects the log lines written while a test runs, so tests can check the game's exact texts.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"

// The sink holds this object's address, so the capture can't be copied and must unregister itself
// on destruction. Lines logged before it is made are not collected.
class LogCapture {
public:
    LogCapture() {
        // Levels other than Error and Warning land in infos, and each list keeps the order of
        // logging.
        sink_ = engine::Log::AddSink([this](const engine::LogEntry& e) {
            (e.level == engine::LogLevel::Error     ? errors
             : e.level == engine::LogLevel::Warning ? warnings
                                                    : infos)
                .push_back(e.text);
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Clear() {
        errors.clear();
        warnings.clear();
        infos.clear();
    }
    // Matches a whole line exactly; part of a line is not enough.
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> infos;

private:
    int sink_ = 0;
};
