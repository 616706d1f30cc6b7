/*
 * Holds the non-template part of the text helpers: the log line for a pattern that fmt rejects,
 * and the byte-by-byte encoding of file paths.
 */
#include "engine/base/format.h"

#include "engine/base/log.h"

namespace engine {

void LogFormatError(std::string_view pattern, const char* what) {
    Log::Error("format text \"{}\" does not fit its arguments ({}); shown unformatted", pattern, what);
}

std::string PercentEncodePath(std::string_view path) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        // Unsigned, so the shift below yields 0 to 15: byte 0xC3 gives 12 and 3, written "%C3".
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '.' || b == '_' || b == '~' || b == '/';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

}  // namespace engine
