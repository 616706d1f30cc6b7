// Reading numbers from text the way the game's tables and stored values write them: decimal
// digits with an optional sign and surrounding white space. A text that is not such a number,
// or does not fit the type, reads as nothing and the caller picks its default.
#pragma once

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>

inline std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

/// A whole number ("42", "-7", " +07 "); nullopt for anything else, overflow included.
template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
    static_assert(std::is_integral_v<T>);
    text = TrimWhite(text);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

/// A fractional number ("1.5", "-.25", "2e3", "+3"); nullopt for anything else.
inline std::optional<float> ParseFloatText(std::string_view text) {
    text = TrimWhite(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return negative ? -value : value;
}
