// A ball's key: its part's index and its child index in one integer, and a small map from keys
// to balls that keeps its storage when cleared (an area hit fills one with every ball it
// reaches, many times a second, and should not allocate for each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// part × 65536 + child: a part has far fewer than 65,536 children.
using BallKey = std::int32_t;
constexpr BallKey MakeBallKey(int part, int child) {
    return part * 65536 + child;
}
constexpr int BallKeyPart(BallKey key) {
    return key / 65536;
}
constexpr int BallKeyChild(BallKey key) {
    return key % 65536;
}

/// Keys to values by open addressing. clear() is constant time and keeps the table, so a map
/// filled again to the same size allocates nothing; it grows (and allocates) only past its size.
template <typename V>
class BallKeyMap {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        size_ = 0;
        // A new generation marks every slot empty; on wrap-around the marks are wiped for real.
        if (++generation_ == 0) {
            for (Slot& s : slots_) s.generation = 0;
            generation_ = 1;
        }
    }
    std::size_t count(BallKey key) const { return find(key) ? 1 : 0; }
    /// The value of key, or null.
    const V* find(BallKey key) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.generation != generation_) return nullptr;
            if (s.key == key) return &s.value;
        }
    }
    /// Adds key with value unless key is present; whether it was added.
    bool emplace(BallKey key, V value) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (s.generation != generation_) {
                s = {key, std::move(value), generation_};
                ++size_;
                return true;
            }
            if (s.key == key) return false;
        }
    }

private:
    struct Slot {
        BallKey key = 0;
        V value{};
        std::uint32_t generation = 0;
    };

    std::size_t Home(BallKey key) const {
        // Fibonacci hashing spreads the part (high bits) and child (low bits) over the table.
        const std::uint64_t h = static_cast<std::uint32_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::uint32_t oldGeneration = generation_;
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        generation_ = 1;
        size_ = 0;
        for (Slot& s : old)
            if (s.generation == oldGeneration) emplace(s.key, std::move(s.value));
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    std::uint32_t generation_ = 1;
};
