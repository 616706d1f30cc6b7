// A map that remembers the order in which its keys were first stored. Parsed tables and record
// caches use it: the game builds its weapon and shop lists by walking a table in row order, and a
// record replaced under the same key keeps its first place.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

template <typename K, typename V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    /// Adds value under key unless the key is present; false (and nothing changed) when it is.
    bool TryAdd(const K& key, V value) {
        if (index_.count(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    /// Stores value under key, replacing an earlier value in its place.
    void Set(const K& key, V value) {
        if (const auto it = index_.find(key); it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        TryAdd(key, std::move(value));
    }
    V* Find(const K& key) {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const K& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    /// Entries in the order their keys were first stored.
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& at(std::size_t i) const { return entries_.at(i); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t> index_;
};
