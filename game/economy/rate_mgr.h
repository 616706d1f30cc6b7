// When to ask for a store rating: at most three times over the player's whole history (the
// second stage of level 1, then on level 5, then on level 10), never twice within two hours,
// and never again once the player has agreed. Count and time survive restarts.
#pragma once

#include <cstdint>

#include "game/core/send.h"
#include "game/core/singleton.h"

class RateMgr : public Singleton<RateMgr> {
public:
    static constexpr const char* RATE_KEY = "HasRating";
    static constexpr const char* LAST_RATE_TIME_KEY = "LastRateTimeKey";
    static constexpr const char* RATE_COUNT_KEY = "RateCountKey";
    /// Least time between two prompts, seconds.
    static constexpr std::int64_t kPromptSpacing = 7200;

    /// Reads the time and count, then listens for built stages and for the player's agreement.
    void Init();
    void Clear();

    std::int64_t LastRateTime() const { return m_lastRateTime; }
    /// Stores and writes it as decimal text.
    void SetLastRateTime(std::int64_t value);
    int RateCount() const { return m_rateCount; }
    void SetRateCount(int value);

    /// Asks when the progress point is one of the three and the spacing allows (stage from 0).
    void ShowRate(int level, int stage);
    /// Counts, stamps and opens the rating window, unless the last prompt is under two hours old.
    void OpenRate();
    /// No prompt yet, or the last one at least two hours ago.
    bool ChangeWithLast() const;
    /// The player agreed: no more prompts.
    void HasRate();

    void OnStageLevelChange(const MsgArgs& args);
    void OnAlreadyRate(const MsgArgs& args);

private:
    std::int64_t m_lastRateTime = 0;
    int m_rateCount = 0;
};
