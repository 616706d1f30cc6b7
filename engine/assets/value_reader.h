// The checking reader of data values (template settings, materials, table cells). A value of the
// wrong type, an array too short for what it holds or a number that does not parse is reported
// in one error line naming the file, the object, the key, what was expected and what was found,
// and the default is kept; an absent key keeps the default quietly. Nothing here throws,
// whatever a data file holds.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/enum_names.h"
#include "engine/base/math.h"

namespace engine {

class GameObject;

/// How one type of value is written in a data file: Decode gives nullopt for a value that is
/// not of the type, Expected says what would have been, Show writes a value for the log.
template <typename T, typename = void>
struct ValueKind;

#define ENGINE_VALUE_KIND(T)                                     \
    template <>                                                  \
    struct ValueKind<T> {                                        \
        static std::optional<T> Decode(const nlohmann::json& v); \
        static std::string Expected();                           \
        static std::string Show(const T& value);                 \
    }
ENGINE_VALUE_KIND(float);        // a number
ENGINE_VALUE_KIND(int);          // a number (a fraction is cut off)
ENGINE_VALUE_KIND(bool);         // true or false, or a number (0 is false)
ENGINE_VALUE_KIND(std::string);  // a text
ENGINE_VALUE_KIND(Vector2);      // [x, y]; later elements are ignored
ENGINE_VALUE_KIND(Vector3);      // [x, y, z]; later elements are ignored
ENGINE_VALUE_KIND(Color);        // "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1
ENGINE_VALUE_KIND(Rect);         // [x, y, width, height]
#undef ENGINE_VALUE_KIND

/// An enumeration with a name table: a member's name (any letter case) or its number.
template <typename E>
struct ValueKind<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::optional<E> Decode(const nlohmann::json& v) {
        std::optional<E> value;
        if (v.is_number_integer()) value = static_cast<E>(v.get<long long>());
        if (v.is_string()) value = Parse<E>(v.get_ref<const std::string&>());
        if (!value) return std::nullopt;
        for (const auto& [member, name] : EnumNameTable<E>::entries())
            if (member == *value) return value;
        return std::nullopt;
    }
    static std::string Expected() {
        std::string names = "one of";
        for (const auto& [value, name] : EnumNameTable<E>::entries()) (names += ' ') += name;
        return names;
    }
    static std::string Show(const E& value) { return ToString(value); }
};

/// The one line for a bad value:
/// "<file>, <place>: <key>: expected <expected>, found <found>; <outcome>" (outcome: "0 kept").
void ReportBadValue(std::string_view file, std::string_view place, std::string_view key, std::string_view expected,
                    std::string_view found, std::string_view outcome);

/// A JSON value as the log shows it: its text, shortened when long.
std::string ShowFound(const nlohmann::json& found);

/// Where values come from (a file, an object in it, a section such as a component's type) and
/// typed reads that report bad values there. Cheap to make: it holds views and a pointer, and
/// works out an object's path only when it has something to report. What it views must outlive it.
class ValueReader {
public:
    /// place names the object in the file ("row 3"); empty when the file is one object.
    ValueReader(std::string_view file, std::string_view place, std::string_view section = {})
        : file_(file), place_(place), section_(section) {}
    /// Settings of a scene object, named by its path from root (the root of the template it
    /// was made from, named too), or by its path in the scene when root is null.
    ValueReader(std::string_view file, const GameObject* object, std::string_view section = {},
                const GameObject* root = nullptr)
        : file_(file), object_(object), root_(root), section_(section) {}

    /// Reads of a part of the same object ("main" of a particle system): keys are then named
    /// "<section>.<part>.<key>". part must outlive the reader.
    ValueReader Part(std::string_view part) const {
        ValueReader r = *this;
        r.part_ = part;
        return r;
    }

    /// The value at key in j, or fallback: quietly when j has no such key, with the one report
    /// line when the value there is not a T.
    template <typename T>
    T Get(const nlohmann::json& j, const char* key, const T& fallback) const {
        if (!j.is_object()) return fallback;
        const auto it = j.find(key);
        return it == j.end() ? fallback : Value(*it, key, fallback);
    }
    /// A value already in hand (an element of a list); key names it in the report.
    template <typename T>
    T Value(const nlohmann::json& v, std::string_view key, const T& fallback) const {
        if (std::optional<T> decoded = ValueKind<T>::Decode(v)) return *std::move(decoded);
        Report(key, ValueKind<T>::Expected(), v, ValueKind<T>::Show(fallback) + " kept");
        return fallback;
    }

    float Float(const nlohmann::json& j, const char* key, float fallback) const { return Get(j, key, fallback); }
    int Int(const nlohmann::json& j, const char* key, int fallback) const { return Get(j, key, fallback); }
    bool Bool(const nlohmann::json& j, const char* key, bool fallback) const { return Get(j, key, fallback); }
    std::string String(const nlohmann::json& j, const char* key, const std::string& fallback = {}) const {
        return Get(j, key, fallback);
    }

    /// The object at key, or an empty object: quietly when absent, reported when not an object.
    const nlohmann::json& Object(const nlohmann::json& j, const char* key) const;
    /// The array at key, or null: quietly when absent, reported when not an array.
    const nlohmann::json* Array(const nlohmann::json& j, const char* key) const;

    /// Report a bad value at key: what was expected, the value found and what is done instead
    /// ("[0, 0] kept", "skipped").
    void Report(std::string_view key, std::string_view expected, const nlohmann::json& found,
                std::string_view outcome) const;

private:
    std::string_view file_;
    std::string_view place_;
    const GameObject* object_ = nullptr;
    const GameObject* root_ = nullptr;
    std::string_view section_;
    std::string_view part_;
};

}  // namespace engine
