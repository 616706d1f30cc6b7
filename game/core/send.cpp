// The bus's payload check: a post compared with its message's declaration, element by element.
#include "game/core/send.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <utility>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/ui/event_system.h"
#include "game/core/game_state.h"

namespace {

#if !defined(NDEBUG) || defined(POPDOLL_CHECK_PAYLOADS)
constexpr bool kCheckPayloads = true;
#else
constexpr bool kCheckPayloads = false;
#endif

// Expands the indices into a table whose entry k is the type of tuple element k, so PayloadKind
// and PayloadKindTypes must keep the same order: Float is 2 and finds typeid(float). The index is
// not range-checked.
template <std::size_t... I>
const std::type_info& TypeOf(PayloadKind kind, std::index_sequence<I...>) {
    static const std::type_info* const types[] = {&typeid(std::tuple_element_t<I, PayloadKindTypes>)...};
    return *types[static_cast<std::size_t>(kind)];
}

const std::type_info& TypeOf(PayloadKind kind) {
    return TypeOf(kind, std::make_index_sequence<kPayloadKindCount>{});
}

/// The readable names of the kinds' types, as a sender would write them, in PayloadKind's order.
constexpr const char* kKindNames[] = {"int",
                                      "long long",
                                      "float",
                                      "bool",
                                      "std::string",
                                      "Vector2",
                                      "Vector3",
                                      "Quaternion",
                                      "GameObject*",
                                      "WeaponInfo*",
                                      "LinkProxy*",
                                      "std::vector<Vector3>",
                                      "std::vector<float>",
                                      "GameState",
                                      "ShopItemState",
                                      "PointerEventData"};
// Catches a missing or extra name, not two swapped ones, which would only make the error lines
// misleading.
static_assert(std::size(kKindNames) == kPayloadKindCount, "one name per payload kind");

const char* NameOf(PayloadKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

/// The name of what an element holds: a kind's name when it is one, else the demangled type.
std::string FoundName(const std::any& element) {
    if (!element.has_value()) return "an empty element";
    const std::type_info& held = element.type();
    for (std::size_t k = 0; k < kPayloadKindCount; ++k)
        if (held == TypeOf(static_cast<PayloadKind>(k))) return NameOf(static_cast<PayloadKind>(k));
    // Reached for types outside the declared kinds, such as the const char* that a bare string
    // literal leaves in a std::any.
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter; the text is copied
    // into the returned string before the buffer goes.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(held.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : held.name();
}

}  // namespace

std::vector<std::string> PayloadMismatches(SendType type, const MsgArgs& args) {
    const Payload declared = PayloadOf(type);
    std::vector<std::string> lines;
    // Runs to the longer of the two, so missing and surplus elements both get a line. ChangeLevel
    // declares two ints: posting {5, 1.0f, true} passes [0], reports a float at [1], and at [2] a
    // bool where nothing was expected.
    for (std::size_t i = 0; i < declared.count || i < args.size(); ++i) {
        std::string expected = "nothing";
        if (i < declared.count) {
            const PayloadSlot& slot = declared.slots[i];
            // Types must match exactly, as std::any_cast converts nothing: an int posted for
            // GoldChange's long long is a mismatch. An empty element has type void and so never
            // matches.
            if (i < args.size() && args[i].type() == TypeOf(slot.kind)) continue;
            expected = fmt::format("{} ({})", NameOf(slot.kind), slot.meaning);
        } else if (declared.dormant) {
            expected = "nothing (the message carries no traffic in this game)";
        } else {
            expected = fmt::format("nothing (the message carries {})", declared.count);
        }
        const std::string found = i < args.size() ? FoundName(args[i]) : "nothing";
        lines.push_back(fmt::format("{} [{}]: expected {}, found {}", engine::ToString(type), i, expected, found));
    }
    return lines;
}

void Send::SendMsg(SendType type, const MsgArgs& args) {
    // The check comes before the dispatch so that its lines are logged even when a handler then
    // throws on the wrong type. With the constant false, no check runs and the post goes straight
    // to the handlers.
    if constexpr (kCheckPayloads)
        for (const std::string& line : PayloadMismatches(type, args))
            engine::Log::Error("message bus: {}; the sender must follow PayloadOf in game/core/send_type.h", line);
    Instance().BaseSendMsg(type, args);
}

// Answers from the constant this source was compiled with, so a caller built with other macros
// still learns what SendMsg does.
bool Send::ChecksPayloads() {
    return kCheckPayloads;
}
