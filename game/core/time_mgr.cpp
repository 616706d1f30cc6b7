// Unix time stamps.
#include "game/core/time_mgr.h"

#include <cmath>

std::int64_t TimeMgr::GetTimeStamp(bool inSeconds) {
    return TimeStampOf(std::chrono::system_clock::now(), inSeconds);
}

std::int64_t TimeMgr::TimeStampOf(std::chrono::system_clock::time_point when, bool inSeconds) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(when.time_since_epoch()).count();
    const long long unit = inSeconds ? 1000000 : 1000;
    // Whole units plus the remainder, rounded to nearest with ties to the even neighbour.
    long long whole = sinceEpoch / unit;
    long long rest = sinceEpoch % unit;
    if (rest < 0) {
        rest += unit;
        whole -= 1;
    }
    if (2 * rest > unit || (2 * rest == unit && (whole % 2 != 0))) whole += 1;
    return whole;
}
