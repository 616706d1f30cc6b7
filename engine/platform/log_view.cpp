/*
 * Keeps a bounded copy of the log's lines and a filtered list of pointers into it. The constructor
 * copies the recent lines, then a log sink feeds Add until the destructor removes it. New lines,
 * filter changes and Clear only mark the list dirty; the next Visible() call rebuilds it, and
 * CopyText goes through the same path.
 */
#include "engine/platform/log_view.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine::platform {
namespace {

// Changes ASCII letters alone, so the bytes of UTF-8 characters pass through untouched.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

}  // namespace

LogView::LogView() {
    for (const LogEntry& entry : Log::Recent()) lines_.push_back(entry);
    sink_ = Log::AddSink([this](const LogEntry& entry) { Add(entry); });
}

LogView::~LogView() {
    Log::RemoveSink(sink_);
}

void LogView::Add(const LogEntry& entry) {
    // The line dropped here may still be pointed to by visible_, which is why the list is marked
    // dirty below. Callers should fetch Visible() again after any new line or Clear.
    if (lines_.size() >= Log::RingCapacity()) lines_.pop_front();
    lines_.push_back(entry);
    dirty_ = true;
    ++version_;
}

void LogView::SetLevelShown(LogLevel level, bool shown) {
    bool& slot = shown_[static_cast<std::size_t>(level)];
    if (slot == shown) return;
    slot = shown;
    dirty_ = true;
}

void LogView::SetFilter(std::string text) {
    if (text == filter_) return;
    // The lowered copy is made once here, so Passes lowers only the entry's text.
    filterLower_ = Lower(text);
    filter_ = std::move(text);
    dirty_ = true;
}

bool LogView::Passes(const LogEntry& entry) const {
    if (!levelShown(entry.level)) return false;
    return filterLower_.empty() || Lower(entry.text).find(filterLower_) != std::string::npos;
}

const std::vector<const LogEntry*>& LogView::Visible() {
    if (dirty_) {
        visible_.clear();
        for (const LogEntry& entry : lines_)
            if (Passes(entry)) visible_.push_back(&entry);
        dirty_ = false;
    }
    return visible_;
}

std::string LogView::CopyText() {
    std::string text;
    for (const LogEntry* entry : Visible()) {
        text += FormatLogLine(*entry);
        text += '\n';
    }
    return text;
}

void LogView::Clear() {
    lines_.clear();
    dirty_ = true;
    ++version_;
}

std::string FormatLogLine(const LogEntry& entry) {
    return fmt::format("[{}] {} {}", entry.frame, LogLevelName(entry.level), entry.text);
}

}  // namespace engine::platform
