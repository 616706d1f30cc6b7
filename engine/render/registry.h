// The live components of one kind that the renderer walks each frame. A component joins when
// enabled and leaves when disabled (and at the latest when destroyed); leaving swaps the last
// member into the hole, so both are O(1) and the order is not kept.
#pragma once

#include <cstddef>
#include <vector>

namespace engine::render {

template <typename T>
class Registered {
public:
    static const std::vector<T*>& all() { return Members(); }

protected:
    Registered() = default;
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
    ~Registered() { Leave(); }

    void Join() {
        if (slot_ != kAbsent) return;
        slot_ = Members().size();
        Members().push_back(static_cast<T*>(this));
    }
    void Leave() {
        std::vector<T*>& members = Members();
        if (slot_ == kAbsent) return;
        T* last = members.back();
        members[slot_] = last;
        static_cast<Registered*>(last)->slot_ = slot_;
        members.pop_back();
        slot_ = kAbsent;
    }
    bool joined() const { return slot_ != kAbsent; }

private:
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    static std::vector<T*>& Members() {
        static std::vector<T*> members;
        return members;
    }
    std::size_t slot_ = kAbsent;
};

}  // namespace engine::render
