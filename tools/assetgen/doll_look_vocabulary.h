// The words of the looks file: the style fields, face settings and body proportions a step may set,
// the builds a look may ask for, and the accessories (each with its named parameters, read in their
// order) a step may put on the doll.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/doll_look_builder.h"

// Its own namespace: the words are short and only the looks file's reader uses them.
namespace assetgen::looks {

using Style = DollDesign::Style;

// A key of a step and the member it sets.
template <typename Member>
struct Named {
    const char* name;
    Member member;
};

inline constexpr Named<Rgb Style::*> kColourFields[] = {
    {"skin", &Style::skin},     {"hair", &Style::hair},   {"top", &Style::top},     {"top2", &Style::top2},
    {"bottom", &Style::bottom}, {"shoes", &Style::shoes}, {"glove", &Style::glove}, {"boot", &Style::boot},
    {"sock", &Style::sock},     {"mask", &Style::mask},   {"logo", &Style::logo},   {"cuff", &Style::cuff},
};
inline constexpr Named<bool Style::*> kFlagFields[] = {
    {"gloves", &Style::gloves}, {"boots", &Style::boots}, {"socks", &Style::socks}, {"cuffs", &Style::cuffs}};
inline constexpr Named<double Style::*> kNumberFields[] = {{"stripe", &Style::stripe}, {"logoR", &Style::logoR}};

struct ChoiceField {
    const char* name;
    int Style::*member;
    std::vector<std::string> names;  ///< in the enum's order
};
inline const ChoiceField kChoiceFields[] = {
    {"pattern",
     &Style::pattern,
     {"plain", "stripes", "vNeck", "logo", "openJacket", "plates", "camo", "torn", "bib", "bare", "sash", "twoTone"}},
    {"sleeve", &Style::sleeve, {"none", "short", "long"}},
    {"legs", &Style::legs, {"trousers", "shorts", "bare"}},
    {"hairStyle", &Style::hairStyle, {"none", "short", "long", "mohawk", "crewCut"}},
    {"maskStyle", &Style::maskStyle, {"none", "hood", "eyeBand", "faceMask"}},
};
inline const std::vector<std::string> kBuildKinds = {"slim", "regular", "stocky", "round"};

// The face, set on the builder.
inline constexpr Named<bool Builder::*> kFaceFlags[] = {
    {"face", &Builder::face}, {"brows", &Builder::brows}, {"blush", &Builder::blush}};
inline constexpr Named<Rgb Builder::*> kFaceColours[] = {{"eyes", &Builder::eye}, {"mouth", &Builder::mouth}};

inline constexpr Named<double Body::*> kBodyFields[] = {
    {"shoulderW", &Body::shoulderW}, {"chestW", &Body::chestW}, {"chestD", &Body::chestD},
    {"bellyW", &Body::bellyW},       {"bellyD", &Body::bellyD}, {"pelvisW", &Body::pelvisW},
    {"pelvisD", &Body::pelvisD},     {"hipW", &Body::hipW},     {"armR", &Body::armR},
    {"legR", &Body::legR},           {"neckR", &Body::neckR},   {"head", &Body::head},
    {"hand", &Body::hand},           {"foot", &Body::foot},     {"armAngle", &Body::armAngle},
};

template <typename Table>
auto Find(const Table& table, const std::string& name) -> decltype(&*std::begin(table)) {
    for (const auto& row : table)
        if (name == row.name) return &row;
    return nullptr;
}

// ---- Accessories ----

enum class Kind { Colour, MaybeColour, Number, Whole, Flag };
struct Param {
    const char* name;
    Kind kind;
    std::optional<double> fallback;  ///< none: the step must give it (colours always)
};
struct Arg {
    Rgb colour{};
    double number = 0;
    bool given = false;
};
using Args = std::vector<Arg>;
struct Wear {
    const char* name;
    std::vector<Param> params;
    void (*put)(Builder&, const Args&);
};

/// Every accessory, by the name a step gives it.
const std::vector<Wear>& Wears();
const Wear* FindWear(const std::string& name);

}  // namespace assetgen::looks
