// "{0}"-style texts of the game, formatted with fmt. A text that does not fit its arguments is
// logged and returned unformatted rather than throwing into the game.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine {

void LogFormatError(std::string_view pattern, const char* what);

/// A file path as the path of a "file:" address: every byte but letters, digits, "-._~" and "/"
/// percent-encoded ("/a b/%" → "/a%20b/%25").
std::string PercentEncodePath(std::string_view path);

template <typename... Args>
std::string Format(std::string_view pattern, Args&&... args) {
    try {
        return fmt::vformat(pattern, fmt::make_format_args(args...));
    } catch (const fmt::format_error& e) {
        LogFormatError(pattern, e.what());
        return std::string(pattern);
    }
}

}  // namespace engine
