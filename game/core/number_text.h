// Reading numbers from text the way the game's tables and stored values write them: decimal
// digits with an optional sign and surrounding white space. A text that is not such a number,
// or does not fit the type, reads as nothing and the caller picks its default.
#pragma once

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>

/// Length of the white-space character that text starts with (ASCII or a Unicode space such as
/// the no-break or ideographic space that spreadsheets leave in cells); 0 when it starts otherwise.
inline std::size_t LeadingSpaceLength(std::string_view t) {
    if (t.empty()) return 0;
    const auto b = [&](std::size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : 0u; };
    if (std::isspace(b(0))) return 1;
    if (b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // U+0085, U+00A0
    if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // U+1680
    if (b(0) == 0xE2 && b(1) == 0x80 &&
        ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;                                                // U+2000–200A, U+2028, U+2029, U+202F
    if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

/// Length of the white-space character that text ends with; 0 when it ends otherwise.
inline std::size_t TrailingSpaceLength(std::string_view t) {
    for (std::size_t n = 1; n <= 3 && n <= t.size(); ++n)
        if (LeadingSpaceLength(t.substr(t.size() - n)) == n) return n;
    return 0;
}

/// text without white space at either end.
inline std::string_view TrimWhite(std::string_view text) {
    while (const std::size_t n = LeadingSpaceLength(text)) text.remove_prefix(n);
    while (const std::size_t n = TrailingSpaceLength(text)) text.remove_suffix(n);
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
