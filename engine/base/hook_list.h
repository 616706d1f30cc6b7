// Named callbacks run in the order added, which may add or remove callbacks while they run: a
// walk sees the list as it was when the walk began (a callback removed meanwhile still runs in it,
// one added runs from the next walk on). Walks reuse their snapshot buffers, so after the first
// few they allocate nothing. Used by the scene's frame stages and the physics' fixed-step hooks.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// The tag of hooks that need none.
struct NoTag {};

template <typename Tag = NoTag>
class HookList {
public:
    struct Hook {
        int handle;
        Tag tag;
        std::string name;
        std::function<void()> fn;
    };

    /// Returns a handle for Remove (never 0).
    int Add(Tag tag, std::string name, std::function<void()> fn) {
        const int handle = next_++;
        hooks_.push_back(std::make_shared<const Hook>(Hook{handle, std::move(tag), std::move(name), std::move(fn)}));
        return handle;
    }
    void Remove(int handle) {
        std::erase_if(hooks_, [handle](const std::shared_ptr<const Hook>& h) { return h->handle == handle; });
    }
    bool empty() const { return hooks_.empty(); }

    /// visit(hook) for every hook present when the walk starts, in the order added.
    template <typename Visit>
    void ForEach(Visit&& visit) {
        // A deque: a nested walk that adds a buffer leaves this walk's buffer where it is.
        if (snapshots_.size() <= depth_) snapshots_.resize(depth_ + 1);
        std::vector<std::shared_ptr<const Hook>>& snapshot = snapshots_[depth_];
        snapshot.assign(hooks_.begin(), hooks_.end());
        ++depth_;
        struct Leave {
            HookList& list;
            ~Leave() {
                --list.depth_;
                // A removed hook's captures go now, not at the next walk.
                list.snapshots_[list.depth_].clear();
            }
        } leave{*this};
        for (const std::shared_ptr<const Hook>& h : snapshot) visit(*h);
    }

private:
    std::vector<std::shared_ptr<const Hook>> hooks_;
    std::deque<std::vector<std::shared_ptr<const Hook>>> snapshots_;
    std::size_t depth_ = 0;
    int next_ = 1;
};

}  // namespace engine
