// The gold balance: kept in the store as decimal text (it outgrows the store's integers) and
// announced on the bus after every change. Never below 0.
#pragma once

#include <cstdint>

#include "game/core/singleton.h"

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    static constexpr const char* CURRENT_NAME = "CURRENT_NAME";

    /// Reads the stored balance; a text that is not a number leaves it at 0.
    void Init();
    void Clear() { ClearMsg(); }

    std::int64_t CurrentGold() const { return m_currentGold; }
    /// Stores the balance (below 0 taken as 0) and writes it at once; sends nothing.
    void SetCurrentGold(std::int64_t value);

    /// Adds amount and announces the new balance; a negative amount is ignored.
    void AddGold(std::int64_t amount);
    /// Takes amount away (down to 0 at most) and announces the new balance.
    void MinusGold(std::int64_t amount);
    /// Sends GoldChange with the balance.
    void GoldChange();

private:
    void InitMsg() {}
    void ClearMsg() {}

    std::int64_t m_currentGold = 0;
};
