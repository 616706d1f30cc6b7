// What the developer overlay's log viewer shows: the engine log's recent lines, then every line
// written while the view lives, filtered by level and by a piece of text. Pure data, no drawing;
// the overlay draws Visible() and copies CopyText() to the clipboard.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine::platform {

class LogView {
public:
    /// Starts with the log's ring buffer and listens for new lines until destroyed.
    LogView();
    LogView(const LogView&) = delete;
    LogView& operator=(const LogView&) = delete;
    ~LogView();

    void SetLevelShown(LogLevel level, bool shown);
    bool levelShown(LogLevel level) const { return shown_[static_cast<std::size_t>(level)]; }
    /// Only lines containing this text show (case-insensitive for ASCII letters); empty shows all.
    void SetFilter(std::string text);
    const std::string& filter() const { return filter_; }

    /// The lines that pass both filters, oldest first.
    const std::vector<const LogEntry*>& Visible();
    /// The visible lines as text, one a line ("[frame] LEVEL text").
    std::string CopyText();
    /// Forget every line kept so far (the log itself keeps its own).
    void Clear();

    /// Lines kept, shown or not; at most the log's ring capacity.
    std::size_t size() const { return lines_.size(); }
    /// Grows with every line added; the overlay scrolls to the end when it changes.
    std::size_t version() const { return version_; }

    /// Follow new lines to the bottom while on.
    bool autoScroll = true;

private:
    void Add(const LogEntry& entry);
    bool Passes(const LogEntry& entry) const;

    std::deque<LogEntry> lines_;
    std::array<bool, 3> shown_{true, true, true};
    std::string filter_;
    std::string filterLower_;
    std::vector<const LogEntry*> visible_;
    bool dirty_ = true;
    std::size_t version_ = 0;
    int sink_ = 0;
};

/// One visible line as CopyText writes it.
std::string FormatLogLine(const LogEntry& entry);

}  // namespace engine::platform
