/*
 * Decides when the rating window opens. A CheckRate message passes through OnStageLevelChange to
 * ShowRate, which tests the agreement and the progress point, and on to OpenRate, which tests the
 * spacing and records the prompt. The count and time are held in memory and written through on
 * each change, so Init has to load them first.
 */
#include "game/economy/rate_mgr.h"

#include <string>

#include "game/core/local_save.h"
#include "game/core/number_text.h"
#include "game/core/time_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/window_mgr.h"

void RateMgr::Init() {
    m_lastRateTime = ParseDecimal<std::int64_t>(LocalSave::GetString(LAST_RATE_TIME_KEY, "0")).value_or(0);
    m_rateCount = LocalSave::GetInt(RATE_COUNT_KEY, 0);
    Send::RegisterMsg(SendType::CheckRate, {this, &RateMgr::OnStageLevelChange});
    Send::RegisterMsg(SendType::AlreadyRate, {this, &RateMgr::OnAlreadyRate});
}

void RateMgr::Clear() {
    Send::UnregisterMsg(SendType::CheckRate, {this, &RateMgr::OnStageLevelChange});
    Send::UnregisterMsg(SendType::AlreadyRate, {this, &RateMgr::OnAlreadyRate});
}

void RateMgr::SetLastRateTime(std::int64_t value) {
    m_lastRateTime = value;
    LocalSave::SetString(LAST_RATE_TIME_KEY, std::to_string(value));
}

void RateMgr::SetRateCount(int value) {
    m_rateCount = value;
    LocalSave::SetInt(RATE_COUNT_KEY, value);
}

void RateMgr::ShowRate(int level, int stage) {
    if (LocalSave::GetBool(RATE_KEY, false)) return;
    // The count picks the one point that can ask next: with a count of 0, level 5 asks nothing,
    // and with 1, level 1 no longer does.
    switch (m_rateCount) {
        case 0:
            if (level != 1 || stage != 1) return;
            break;
        case 1:
            if (level != 5) return;
            break;
        case 2:
            if (level != 10) return;
            break;
        default:
            return;
    }
    OpenRate();
}

void RateMgr::OpenRate() {
    if (!ChangeWithLast()) return;
    // Recorded before the window opens, so a prompt the player dismisses counts too.
    SetRateCount(m_rateCount + 1);
    SetLastRateTime(TimeMgr::GetTimeStamp(true));
    WindowMgr::Instance().OpenWindow("RateWindow");
}

// A stamp of 0 means no prompt yet. In whole seconds a gap of 7199 still waits and 7200 passes.
bool RateMgr::ChangeWithLast() const {
    // A clock set back gives a negative gap, which waits like a short one.
    return m_lastRateTime == 0 || TimeMgr::GetTimeStamp(true) - m_lastRateTime > kPromptSpacing - 1;
}

void RateMgr::HasRate() {
    // ShowRate reads this flag from the store each time; OpenRate does not look at it.
    LocalSave::SetBool(RATE_KEY, true);
}

void RateMgr::OnStageLevelChange(const MsgArgs&) {
    const LevelMgr& levels = LevelMgr::Instance();
    ShowRate(levels.CurLevel(), levels.StageLevel());
}

void RateMgr::OnAlreadyRate(const MsgArgs&) {
    HasRate();
}
