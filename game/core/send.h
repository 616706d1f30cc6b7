// The message bus: handlers registered per message type run at once, in registration order, on
// the posting thread. Each post walks a snapshot of the handler list, so a handler added during a
// dispatch waits for the next post and one removed during it may still be called by it. The
// snapshots are kept per nesting depth and reused, so a post allocates nothing once warm.
// A handler may post itself (the inner dispatch finishes first). The bus catches nothing: a
// handler that throws (a payload element of the wrong type throws std::bad_any_cast) ends the
// dispatch and the exception goes back to the sender.
// What each message carries is declared once, by PayloadOf (send_type.h). Handlers read an
// element as its declared type with MsgArgOf; in debug builds and wherever the tests are built,
// every post is checked against the declaration first, and a sender that puts a different count
// or type logs one error line per wrong position before the dispatch goes on as usual.
#pragma once

#include <any>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/base/math.h"
#include "game/core/send_type.h"
#include "game/core/singleton.h"

namespace engine {
class GameObject;
struct PointerEventData;
}  // namespace engine
class WeaponInfo;
class LinkProxy;
enum class GameState;
enum class ShopItemState;

/// The loosely typed argument array of a message. Elements are read with MsgArg<T>(args, i).
using MsgArgs = std::vector<std::any>;

/// Element i of a payload as T; throws std::bad_any_cast (or std::out_of_range) when the
/// sender put something else there.
template <typename T>
const T& MsgArg(const MsgArgs& args, std::size_t i) {
    return std::any_cast<const T&>(args.at(i));
}

/// The one C++ type each payload kind travels as, in PayloadKind's order.
using PayloadKindTypes =
    std::tuple<int, long long, float, bool, std::string, engine::Vector2, engine::Vector3, engine::Quaternion,
               engine::GameObject*, WeaponInfo*, LinkProxy*, std::vector<engine::Vector3>, std::vector<float>,
               GameState, ShopItemState, engine::PointerEventData>;
static_assert(std::tuple_size_v<PayloadKindTypes> == kPayloadKindCount, "one type per payload kind");
template <PayloadKind K>
using PayloadKindType = std::tuple_element_t<static_cast<std::size_t>(K), PayloadKindTypes>;

/// The type element I of message S is declared as.
template <SendType S, std::size_t I>
using MsgArgType = PayloadKindType<PayloadOf(S).slots[I].kind>;

/// Element I of a payload of message S, read as its declared type; a position the message does
/// not carry does not compile.
template <SendType S, std::size_t I>
const MsgArgType<S, I>& MsgArgOf(const MsgArgs& args) {
    static_assert(I < PayloadOf(S).count, "the message carries no element at this position");
    return MsgArg<MsgArgType<S, I>>(args, I);
}

/// What is wrong with args as a payload of type, one line per wrong position ("ChangeLevel [0]:
/// expected int (level), found float"); empty when it matches the declaration.
std::vector<std::string> PayloadMismatches(SendType type, const MsgArgs& args);

/// A handler: a callable identified by its target object and the operation bound to it, so
/// that the same member function of the same object registers once and can be removed.
class BroadcastCallBack {
public:
    using Fn = std::function<void(const MsgArgs&)>;

    /// A member function of target: BroadcastCallBack(this, &LevelMgr::OnAddLevel).
    template <typename C>
    BroadcastCallBack(C* target, void (C::*method)(const MsgArgs&))
        : target_(target), type_(typeid(C)), fn_([target, method](const MsgArgs& a) { (target->*method)(a); }) {
        static_assert(sizeof(method) <= sizeof(operation_), "member pointer too large");
        std::memcpy(operation_, &method, sizeof(method));
    }
    /// Any callable, identified by (target, key) chosen by the caller.
    BroadcastCallBack(const void* target, std::uintptr_t key, Fn fn)
        : target_(target), type_(typeid(void)), fn_(std::move(fn)) {
        std::memcpy(operation_, &key, sizeof(key));
    }

    void operator()(const MsgArgs& args) const { fn_(args); }
    bool operator==(const BroadcastCallBack& o) const {
        return target_ == o.target_ && type_ == o.type_ &&
               std::memcmp(operation_, o.operation_, sizeof(operation_)) == 0;
    }

private:
    const void* target_;
    std::type_index type_;
    unsigned char operation_[2 * sizeof(void*)] = {};
    Fn fn_;
};

template <typename T, typename K>
class BaseSend : public Singleton<K> {
public:
    void BaseRegisterMsg(T type, BroadcastCallBack callback) {
        auto& list = broadcastTable[type];
        for (const auto& existing : list)
            if (*existing == callback) return;
        list.push_back(std::make_shared<const BroadcastCallBack>(std::move(callback)));
    }
    void BaseUnregisterMsg(T type, const BroadcastCallBack& callback) {
        const auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        auto& list = it->second;
        for (auto e = list.begin(); e != list.end(); ++e)
            if (**e == callback) {
                list.erase(e);
                return;
            }
    }
    void BaseSendMsg(T type, const MsgArgs& args) {
        const auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        // A deque: a nested post that adds a buffer leaves this post's buffer where it is.
        if (snapshots_.size() <= depth_) snapshots_.resize(depth_ + 1);
        std::vector<std::shared_ptr<const BroadcastCallBack>>& snapshot = snapshots_[depth_];
        snapshot.assign(it->second.begin(), it->second.end());
        ++depth_;
        struct Leave {
            BaseSend& bus;
            ~Leave() {
                --bus.depth_;
                // A removed handler's captures go now, not at the next post of this depth.
                bus.snapshots_[bus.depth_].clear();
            }
        } leave{*this};
        for (const auto& handler : snapshot) (*handler)(args);
    }
    /// Handlers registered for type (tests).
    std::size_t HandlerCount(T type) const {
        const auto it = broadcastTable.find(type);
        return it == broadcastTable.end() ? 0 : it->second.size();
    }

protected:
    std::map<T, std::vector<std::shared_ptr<const BroadcastCallBack>>> broadcastTable;

private:
    std::deque<std::vector<std::shared_ptr<const BroadcastCallBack>>> snapshots_;
    std::size_t depth_ = 0;
};

class Send : public BaseSend<SendType, Send> {
public:
    static void RegisterMsg(SendType type, BroadcastCallBack callback) {
        Instance().BaseRegisterMsg(type, std::move(callback));
    }
    static void UnregisterMsg(SendType type, const BroadcastCallBack& callback) {
        Instance().BaseUnregisterMsg(type, callback);
    }
    /// Post type with args (checked against its declared payload where checks are built in).
    static void SendMsg(SendType type, const MsgArgs& args);
    /// A message without payload (one shared empty array).
    static void SendMsg(SendType type) { SendMsg(type, Empty()); }
    /// True where posts are checked against their declared payloads (debug builds, the test build).
    static bool ChecksPayloads();

    /// A manager's handler table, registered (or removed) in table order.
    template <typename C>
    using HandlerTable = std::vector<std::pair<SendType, void (C::*)(const MsgArgs&)>>;
    template <typename C>
    static void RegisterAll(C* target, const HandlerTable<C>& handlers) {
        for (const auto& [type, handler] : handlers) RegisterMsg(type, {target, handler});
    }
    template <typename C>
    static void UnregisterAll(C* target, const HandlerTable<C>& handlers) {
        for (const auto& [type, handler] : handlers) UnregisterMsg(type, {target, handler});
    }

    /// Forget every handler (tests start from a clean bus).
    void ClearForTests() { broadcastTable.clear(); }

private:
    static const MsgArgs& Empty() {
        static const MsgArgs empty;
        return empty;
    }
};
