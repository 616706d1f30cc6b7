// The checking reader of the looks file: typed reads of JSON values that, on a wrong type, a missing
// element or a bad name, record one line naming the file, the object's path, the key, what was
// expected and what was found. The caller keeps its default and goes on, so one read lists every
// problem; Check() then stops the generator with the whole list.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/doll_look.h"

namespace assetgen {

using Json = nlohmann::ordered_json;

class LookReader {
public:
    explicit LookReader(std::string file) : file_(std::move(file)) {}

    /// Records "file: path: "key": expected …, found …", showing the value found.
    void Bad(const std::string& path, const std::string& key, const std::string& expected, const Json& found);
    /// The same with the found part in words ("nothing", "3 looks").
    void Report(const std::string& path, const std::string& key, const std::string& expected, const std::string& found);
    const std::vector<std::string>& Problems() const { return problems_; }
    /// Throws one error holding every recorded problem, if there is any.
    void Check() const;

    std::optional<double> Number(const Json& v, const std::string& path, const std::string& key);
    std::optional<int> Integer(const Json& v, const std::string& path, const std::string& key);
    std::optional<bool> Flag(const Json& v, const std::string& path, const std::string& key);
    std::optional<std::string> Text(const Json& v, const std::string& path, const std::string& key);
    /// A colour written "#RRGGBB".
    std::optional<Rgb> HexColour(const Json& v, const std::string& path, const std::string& key);
    /// One of a list of names; its position in the list.
    std::optional<int> Choice(const Json& v, const std::string& path, const std::string& key,
                              const std::vector<std::string>& names);
    /// The value if it is an array (of at least `least` elements), else nullptr.
    const Json* Array(const Json& v, const std::string& path, const std::string& key, std::size_t least = 0);
    /// The value if it is an object, else nullptr.
    const Json* Object(const Json& v, const std::string& path, const std::string& key);
    /// The member if present, else records it as missing and gives nullptr.
    const Json* Member(const Json& object, const std::string& path, const std::string& key);

private:
    std::string file_;
    std::vector<std::string> problems_;
};

/// "path.key", or "key" at the top.
std::string Within(const std::string& path, const std::string& key);
/// "path[i]".
std::string At(const std::string& path, std::size_t i);

}  // namespace assetgen
