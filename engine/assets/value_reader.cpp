/*
 * Turns JSON values into typed settings and writes the log line for a value that doesn't fit. Each
 * ValueKind decodes to nullopt on a mismatch and leaves the fallback to ValueReader, whose
 * templated reads call Decode first and, on failure, pass the Expected and Show texts to Report.
 * Report joins the names of section, part and key, works out the place and ends in ReportBadValue.
 * Object and Array serve nested data the same way, returning views into the caller's JSON rather
 * than copies.
 */
#include "engine/assets/value_reader.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <limits>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

using json = nlohmann::json;

// The first n elements of v as numbers, when v is an array of at least n of them.
template <std::size_t N>
std::optional<std::array<float, N>> Numbers(const json& v) {
    // Elements past N are ignored, so [1, 2, 3] passes as two numbers. One non-number among the
    // first N refuses the whole value, so a caller never gets a half-filled result.
    if (!v.is_array() || v.size() < N) return std::nullopt;
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!v[i].is_number()) return std::nullopt;
        out[i] = v[i].get<float>();
    }
    return out;
}

// Both lengths end as one RRGGBBAA number, so a single set of shifts splits it. "#FF8000"
// accumulates to 0xFF8000, gains an opaque alpha byte to become 0xFF8000FF, and gives red 1, green
// 128/255, blue 0, alpha 1. The '#' is optional.
std::optional<Color> HexColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    unsigned long v = 0;
    for (const char c : hex) {
        // The cast matters: the character tests are undefined for a negative char, which a
        // non-ASCII byte can be.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(c))
                                                    ? c - '0'
                                                    : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    if (hex.size() == 6) v = v << 8 | 0xFF;
    return Color(((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
                 (v & 0xFF) / 255.0f);
}

// Path of object from root, the root's own name first ("Weapon1005/weapon/blade"); the path in
// the scene when root is null or not above it.
std::string ObjectPath(const GameObject& object, const GameObject* root) {
    std::string path;
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
        // Tested after the name is added, so the root's own name is part of the path. A null root
        // matches no object, and the climb then runs to the top of the scene.
        if (t->gameObject() == root) return path;
    }
    return path;
}

}  // namespace

std::optional<float> ValueKind<float>::Decode(const json& v) {
    if (v.is_number()) return v.get<float>();
    return std::nullopt;
}
std::string ValueKind<float>::Expected() {
    return "a number";
}
std::string ValueKind<float>::Show(const float& value) {
    return fmt::format("{}", value);
}

std::optional<int> ValueKind<int>::Decode(const json& v) {
    if (!v.is_number()) return std::nullopt;
    // The range is checked as a double, before any conversion to int: casting an out-of-range
    // double is undefined, and a large JSON integer would be narrowed to an unrelated value.
    // 3000000000 is refused here.
    const double d = v.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return v.is_number_float() ? static_cast<int>(d) : v.get<int>();
}
std::string ValueKind<int>::Expected() {
    return "a whole number";
}
std::string ValueKind<int>::Show(const int& value) {
    return std::to_string(value);
}

std::optional<bool> ValueKind<bool>::Decode(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    // Compared as a double so that a fraction counts as true: 0.5 would become 0, hence false, if
    // read as an int.
    if (v.is_number()) return v.get<double>() != 0;
    return std::nullopt;
}
std::string ValueKind<bool>::Expected() {
    return "true or false";
}
std::string ValueKind<bool>::Show(const bool& value) {
    return value ? "true" : "false";
}

std::optional<std::string> ValueKind<std::string>::Decode(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    return std::nullopt;
}
std::string ValueKind<std::string>::Expected() {
    return "a text";
}
std::string ValueKind<std::string>::Show(const std::string& value) {
    return json(value).dump();
}

std::optional<Vector2> ValueKind<Vector2>::Decode(const json& v) {
    if (const auto n = Numbers<2>(v)) return Vector2((*n)[0], (*n)[1]);
    return std::nullopt;
}
std::string ValueKind<Vector2>::Expected() {
    return "2 numbers [x, y]";
}
std::string ValueKind<Vector2>::Show(const Vector2& value) {
    return fmt::format("[{}, {}]", value.x, value.y);
}

std::optional<Vector3> ValueKind<Vector3>::Decode(const json& v) {
    if (const auto n = Numbers<3>(v)) return Vector3((*n)[0], (*n)[1], (*n)[2]);
    return std::nullopt;
}
std::string ValueKind<Vector3>::Expected() {
    return "3 numbers [x, y, z]";
}
std::string ValueKind<Vector3>::Show(const Vector3& value) {
    return fmt::format("[{}, {}, {}]", value.x, value.y, value.z);
}

std::optional<Color> ValueKind<Color>::Decode(const json& v) {
    if (v.is_string()) return HexColor(v.get_ref<const std::string&>());
    const auto rgb = Numbers<3>(v);
    if (!rgb) return std::nullopt;
    // Exactly three elements leave alpha to Color's three-argument constructor. Past this line the
    // array has at least four, so v[3] exists.
    if (v.size() == 3) return Color((*rgb)[0], (*rgb)[1], (*rgb)[2]);
    if (!v[3].is_number()) return std::nullopt;
    return Color((*rgb)[0], (*rgb)[1], (*rgb)[2], v[3].get<float>());
}
std::string ValueKind<Color>::Expected() {
    return "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]";
}
std::string ValueKind<Color>::Show(const Color& value) {
    return fmt::format("[{}, {}, {}, {}]", value.r, value.g, value.b, value.a);
}

std::optional<Rect> ValueKind<Rect>::Decode(const json& v) {
    // Stricter than the vectors: Numbers alone would let a fifth element through, while a
    // rectangle must have exactly four.
    if (!v.is_array() || v.size() != 4) return std::nullopt;
    const auto n = Numbers<4>(v);
    if (!n) return std::nullopt;
    return Rect{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}
std::string ValueKind<Rect>::Expected() {
    return "4 numbers [x, y, width, height]";
}
std::string ValueKind<Rect>::Show(const Rect& value) {
    return fmt::format("[{}, {}, {}, {}]", value.x, value.y, value.width, value.height);
}

void ReportBadValue(std::string_view file, std::string_view place, std::string_view key, std::string_view expected,
                    std::string_view found, std::string_view outcome) {
    // An empty place takes its comma with it, so the line reads "file: key: expected ..." for a
    // file that is one object.
    Log::Error("{}{}{}: {}: expected {}, found {}; {}", file, place.empty() ? "" : ", ", place, key, expected, found,
               outcome);
}

std::string ShowFound(const json& found) {
    constexpr std::size_t kLongest = 80;
    // The replace handler keeps dump from throwing on text that isn't valid UTF-8, which the
    // default handler does.
    std::string text = found.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kLongest) {
        text.resize(kLongest);
        text += "...";
    }
    return text;
}

const json& ValueReader::Object(const json& j, const char* key) const {
    // Static because a reference to it is returned. Callers can go on reading from the empty
    // object, and each key then quietly yields its default. Otherwise the result points into j and
    // is valid only as long as j is.
    static const json kEmpty = json::object();
    if (!j.is_object()) return kEmpty;
    const auto it = j.find(key);
    if (it == j.end()) return kEmpty;
    if (it->is_object()) return *it;
    Report(key, "an object { ... }", *it, "its defaults kept");
    return kEmpty;
}

const json* ValueReader::Array(const json& j, const char* key) const {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    if (it == j.end()) return nullptr;
    // An empty list still gives a non-null pointer; null means absent, or reported as not a list.
    if (it->is_array()) return &*it;
    Report(key, "a list [ ... ]", *it, "skipped");
    return nullptr;
}

void ValueReader::Report(std::string_view key, std::string_view expected, const json& found,
                         std::string_view outcome) const {
    std::string name;
    // Empty pieces are skipped so no stray dots appear: section "AudioSource", no part and key
    // "volume" give "AudioSource.volume".
    for (const std::string_view piece : {section_, part_, key}) {
        if (piece.empty()) continue;
        if (!name.empty()) name += '.';
        name += piece;
    }
    // The object wins over the place text. Its path is built only here, so reads that succeed
    // don't pay for the climb.
    const std::string place = object_ ? "object '" + ObjectPath(*object_, root_) + "'" : std::string(place_);
    ReportBadValue(file_, place, name, expected, ShowFound(found), outcome);
}

}  // namespace engine
