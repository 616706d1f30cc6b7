// The looks file's checking reader: every read either gives the value or records what was wrong.
#include "tools/assetgen/doll_look_reader.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "tools/assetgen/doll_look_style.h"

namespace assetgen {

namespace {

// A short text of what was found, for the problem line.
std::string Shown(const Json& v) {
    // Long values are cut to 57 bytes plus three dots, so one wrongly placed object or array
    // cannot flood a problem line.
    std::string text = v.dump();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

}  // namespace

// An empty path stands for the file's top, so the key is given without a leading dot: "normal[0]"
// and "body" give "normal[0].body", while "" and "normal" give "normal".
std::string Within(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string At(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Reading goes on after a problem, since the line is only stored here; nothing fails until
// Check().
void LookReader::Report(const std::string& path, const std::string& key, const std::string& expected,
                        const std::string& found) {
    problems_.push_back(file_ + ": " + (path.empty() ? "top" : path) + ": \"" + key + "\": expected " + expected +
                        ", found " + found);
}

void LookReader::Bad(const std::string& path, const std::string& key, const std::string& expected, const Json& found) {
    Report(path, key, expected, Shown(found));
}

// Does nothing when no problem was recorded, so it can be called after every reading; otherwise
// all the lines go into one exception, headed by their number.
void LookReader::Check() const {
    if (problems_.empty()) return;
    std::string all = std::to_string(problems_.size()) + " bad value(s) in the looks:";
    for (const std::string& line : problems_) all += "\n  " + line;
    throw std::runtime_error(all);
}

std::optional<double> LookReader::Number(const Json& v, const std::string& path, const std::string& key) {
    if (v.is_number()) return v.get<double>();
    Bad(path, key, "a number", v);
    return std::nullopt;
}

// A number written with a fraction part is refused even when it is whole: 3 passes, 3.0 does not.
std::optional<int> LookReader::Integer(const Json& v, const std::string& path, const std::string& key) {
    if (v.is_number_integer()) return v.get<int>();
    Bad(path, key, "a whole number", v);
    return std::nullopt;
}

std::optional<bool> LookReader::Flag(const Json& v, const std::string& path, const std::string& key) {
    if (v.is_boolean()) return v.get<bool>();
    Bad(path, key, "true or false", v);
    return std::nullopt;
}

std::optional<std::string> LookReader::Text(const Json& v, const std::string& path, const std::string& key) {
    if (v.is_string()) return v.get<std::string>();
    Bad(path, key, "a text", v);
    return std::nullopt;
}

std::optional<Rgb> LookReader::HexColour(const Json& v, const std::string& path, const std::string& key) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The length and digit tests come before std::stoul, so it cannot throw or stop early at a
        // stray character. The cast to unsigned char is needed because std::isxdigit is undefined
        // for negative values.
        const bool digits = s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char ch) {
                                return std::isxdigit(static_cast<unsigned char>(ch)) != 0;
                            });
        if (digits) return Hex(static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16)));
    }
    Bad(path, key, "a colour \"#RRGGBB\"", v);
    return std::nullopt;
}

// The match is exact, including case. Callers store the position as the field's value, so the
// order of the names carries meaning.
std::optional<int> LookReader::Choice(const Json& v, const std::string& path, const std::string& key,
                                      const std::vector<std::string>& names) {
    if (v.is_string()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (v.get_ref<const std::string&>() == names[i]) return static_cast<int>(i);
    }
    std::string expected = "one of";
    for (const std::string& n : names) expected += " \"" + n + "\"";
    Bad(path, key, expected, v);
    return std::nullopt;
}

// Only the lower bound is checked; callers that need an exact count compare the size themselves.
const Json* LookReader::Array(const Json& v, const std::string& path, const std::string& key, std::size_t least) {
    if (v.is_array() && v.size() >= least) return &v;
    Bad(path, key, least > 0 ? "an array of at least " + std::to_string(least) + " elements" : "an array", v);
    return nullptr;
}

const Json* LookReader::Object(const Json& v, const std::string& path, const std::string& key) {
    if (v.is_object()) return &v;
    Bad(path, key, "an object", v);
    return nullptr;
}

// The pointer leads into the given JSON object, so it is valid only while that object lives
// unchanged.
const Json* LookReader::Member(const Json& object, const std::string& path, const std::string& key) {
    const auto it = object.find(key);
    if (it != object.end()) return &*it;
    Report(path, key, "a value", "nothing");
    return nullptr;
}

}  // namespace assetgen
