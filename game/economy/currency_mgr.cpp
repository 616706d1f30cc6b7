// Gold kept as decimal text under CURRENT_NAME.
#include "game/economy/currency_mgr.h"

#include <limits>
#include <string>

#include "game/core/local_save.h"
#include "game/core/number_text.h"
#include "game/core/send.h"

namespace {

// Gold sums saturate rather than wrap: a balance never turns negative by overflow.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // The builtin returns true on overflow. That takes two operands of the same sign, so the sign
    // of b alone tells which limit was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

}  // namespace

void CurrencyMgr::Init() {
    const auto stored = ParseDecimal<std::int64_t>(LocalSave::GetString(CURRENT_NAME, "0"));
    // A negative stored number is also taken as 0, the same floor SetCurrentGold keeps.
    m_currentGold = stored && *stored > 0 ? *stored : 0;
    InitMsg();
}

void CurrencyMgr::SetCurrentGold(std::int64_t value) {
    m_currentGold = value < 0 ? 0 : value;
    LocalSave::SetString(CURRENT_NAME, std::to_string(m_currentGold));
}

void CurrencyMgr::AddGold(std::int64_t amount) {
    if (amount < 0) return;
    // The balance is stored before it is announced, so a handler that reads CurrentGold gets the
    // new value.
    SetCurrentGold(SaturatingAdd(m_currentGold, amount));
    GoldChange();
}

void CurrencyMgr::MinusGold(std::int64_t amount) {
    // The lowest 64-bit value has no positive counterpart, so the largest one stands in. Taking 50
    // from 30 gives -20, which SetCurrentGold stores as 0.
    const std::int64_t negated =
        amount == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -amount;
    SetCurrentGold(SaturatingAdd(m_currentGold, negated));
    GoldChange();
}

void CurrencyMgr::GoldChange() {
    Send::SendMsg(SendType::GoldChange, {static_cast<long long>(m_currentGold)});
}
