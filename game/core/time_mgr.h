// The Unix time stamp the rating prompt keeps: time since 1970-01-01 00:00:00 UTC, rounded to
// the nearest whole second or millisecond (halves to even).
#pragma once

#include <chrono>
#include <cstdint>

#include "game/core/singleton.h"

class TimeMgr : public Singleton<TimeMgr> {
public:
    /// Now, in seconds when inSeconds is true, else in milliseconds.
    static std::int64_t GetTimeStamp(bool inSeconds);
    /// The stamp of a given moment (what GetTimeStamp computes for now).
    static std::int64_t TimeStampOf(std::chrono::system_clock::time_point when, bool inSeconds);
};
