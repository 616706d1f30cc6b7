// Name tables for enumerations: one table per enum, declared once next to the enum with
// ENGINE_ENUM_NAMES. The game builds resource names from member names and parses table cells.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

template <typename E>
struct EnumNameTable;  // specialised by ENGINE_ENUM_NAMES

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// The member's name, or its number in decimal when it has none (as a flag combination would).
template <typename E>
std::string ToString(E value) {
    for (const auto& [v, name] : EnumNameTable<E>::entries())
        if (v == value) return std::string(name);
    return std::to_string(static_cast<long long>(value));
}

/// Parse a member name (case-insensitive) or a number; nullopt when neither fits.
template <typename E>
std::optional<E> Parse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    for (const auto& [v, name] : EnumNameTable<E>::entries())
        if (EqualsIgnoreCase(name, text)) return v;
    long long number = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (ec == std::errc() && ptr == end && !text.empty()) return static_cast<E>(number);
    return std::nullopt;
}

/// Every member in declaration order.
template <typename E>
std::vector<E> EnumValues() {
    std::vector<E> out;
    for (const auto& [v, name] : EnumNameTable<E>::entries()) out.push_back(v);
    return out;
}

}  // namespace engine

/// ENGINE_ENUM_NAMES(MyEnum, {MyEnum::A, "A"}, {MyEnum::B, "B"}) at namespace scope (global).
#define ENGINE_ENUM_NAMES(Enum, ...)                                                        \
    template <>                                                                             \
    struct engine::EnumNameTable<Enum> {                                                    \
        static const std::vector<std::pair<Enum, std::string_view>>& entries() {            \
            static const std::vector<std::pair<Enum, std::string_view>> table{__VA_ARGS__}; \
            return table;                                                                   \
        }                                                                                   \
    }
