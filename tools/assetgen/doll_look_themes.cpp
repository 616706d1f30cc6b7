// Reads the looks file into steps. A step is a JSON object whose keys run in order: style fields
// ("top": "#E74C3C"), the builder's face settings, accessories ("belt": {"colour": …, "buckle": …}),
// "let" (colours kept under a name), "pick" (one row of colours into several fields), "body"
// (proportions) and "if" (only on some stages, or only on / off the boss). A value is a literal or
// one of {"pick": [...]} (the doll's random numbers choose), {"byStage": [five values]} and
// {"chance": p, "yes": a, "no": b}; a colour may also be a field's or a let's name, or
// {"scale": k, "of": colour}. Random choices are drawn in file order, so the same code gives the
// same doll.
#include "tools/assetgen/doll_look_themes.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "tools/assetgen/doll_look_reader.h"
#include "tools/assetgen/doll_look_vocabulary.h"

namespace assetgen {

namespace {

using namespace looks;

// A value still to be worked out: it is called once a doll is being dressed, so random choices,
// the stage and the current colours are read then and not while the file is read.
template <typename T>
using Value = std::function<T(LookContext&)>;
// Empty means the value could not be read and the problem is already recorded, so callers pass the
// emptiness on without reporting it again.
template <typename T>
using Maybe = std::optional<Value<T>>;

template <typename T>
Value<T> Constant(T v) {
    return [v](LookContext&) { return v; };
}

using ArgFill = std::function<void(LookContext&, Arg&)>;

// ---- The compiler: JSON into steps, every problem reported ----

bool IsListPick(const Json& v) {
    // A "pick" with a text names a colour list; a "pick" with an array holds the options
    // themselves and is left to Forms().
    return v.is_object() && v.size() == 1 && v.contains("pick") && v["pick"].is_string();
}
bool IsScale(const Json& v) {
    return v.is_object() && v.size() == 2 && v.contains("scale") && v.contains("of");
}
bool IsColourForm(const Json& v) {
    return IsListPick(v) || IsScale(v);
}
// A value written in one of the forms rather than as a literal.
bool IsValueForm(const Json& v) {
    // Accessory() uses this to tell a single value from an object of parameters, so an object
    // holding a key "pick", "byStage" or "chance" is taken as a value.
    return IsColourForm(v) || (v.is_object() && (v.contains("pick") || v.contains("byStage") || v.contains("chance")));
}

// Works in two stages: while reading, it checks the JSON and builds closures; while dressing,
// those closures run against a LookContext. The closures copy what they need, so they outlive the
// compiler and the JSON. After a bad value the compiler goes on wherever it can, so that one run
// lists many problems, and the result must not be used until the reader's Check() has passed.
class LookCompiler {
public:
    explicit LookCompiler(LookReader& r) : r_(r) {}

    LookBook Book(const Json& root);

private:
    void ColourLists(const Json& lists, const std::string& path);
    std::vector<Rgb> ListOf(const std::string& name, const std::string& path);
    std::vector<Look> Looks(const Json& root, const char* key, std::size_t count);
    std::optional<Look> OneLook(const Json& v, const std::string& path);
    void BodySteps(const Json& v, const std::string& path, std::vector<LookStep>& out);
    std::optional<LookStep> Step(const Json& v, const std::string& path);
    std::optional<std::function<bool(const LookContext&)>> Condition(const Json& v, const std::string& path);
    std::optional<LookStep> Entry(const std::string& key, const Json& v, const std::string& path);
    std::optional<LookStep> Field(const std::string& key, const Json& v, const std::string& path);
    std::optional<LookStep> Let(const Json& v, const std::string& path);
    std::optional<LookStep> PickRow(const Json& v, const std::string& path);
    std::optional<LookStep> Accessory(const Wear& wear, const Json& v, const std::string& path);
    std::optional<ArgFill> ArgOf(const Param& p, const Json* given, const std::string& path);
    using Setter = std::function<void(LookContext&, const Rgb&)>;
    std::optional<Setter> ColourTarget(const std::string& name, const std::string& path, const std::string& key);

    // Values.
    template <typename T, typename Literal>
    Maybe<T> Forms(const Json& v, const std::string& path, const std::string& key, Literal literal);
    Maybe<Rgb> ColourOf(const Json& v, const std::string& path, const std::string& key);
    Maybe<Rgb> NamedColour(const std::string& name, const std::string& path, const std::string& key);
    Maybe<double> NumberOf(const Json& v, const std::string& path, const std::string& key);
    Maybe<int> WholeOf(const Json& v, const std::string& path, const std::string& key);
    Maybe<bool> FlagOf(const Json& v, const std::string& path, const std::string& key);
    Maybe<int> ChoiceOf(const Json& v, const std::string& path, const std::string& key,
                        const std::vector<std::string>& names);

    LookReader& r_;
    std::map<std::string, std::vector<Rgb>> lists_;
    std::vector<std::string> locals_;  ///< the current look's let names
};

// The colour lists are read before the looks, because a look's {"pick": "skins"} is resolved
// against them as it is compiled.
LookBook LookCompiler::Book(const Json& root) {
    LookBook book;
    if (!r_.Object(root, "", "top")) return book;
    if (const Json* lists = r_.Member(root, "", "colourLists")) ColourLists(*lists, "colourLists");
    book.skins = ListOf("skins", "colourLists");
    book.hairs = ListOf("hairs", "colourLists");
    std::size_t normal = 0, reward = 0;
    for (const int code : DollCodes()) {
        // Keeps one code of each thousand, the one ending in 001, so that a level is counted once:
        // 3001 counts, 3002 does not. The two sums are the numbers of looks the file must hold.
        if (code % 1000 != 1) continue;
        ++(IsRewardCode(code) ? reward : normal);
    }
    book.normal = Looks(root, "normal", normal);
    book.reward = Looks(root, "reward", reward);
    // Unknown keys are reported, so a misspelt section name is not silently ignored.
    for (const auto& [key, v] : root.items())
        if (key != "colourLists" && key != "normal" && key != "reward")
            r_.Bad("", key, "only \"colourLists\", \"normal\" and \"reward\"", v);
    return book;
}

void LookCompiler::ColourLists(const Json& lists, const std::string& path) {
    if (!r_.Object(lists, "", path)) return;
    for (const auto& [name, v] : lists.items()) {
        const Json* items = r_.Array(v, path, name, 1);
        if (!items) continue;
        // The entry is made even if none of its colours can be read, so later uses of the name do
        // not add false "unknown list" problems.
        std::vector<Rgb>& list = lists_[name];
        for (std::size_t i = 0; i < items->size(); ++i)
            if (const auto c = r_.HexColour((*items)[i], path, At(name, i))) list.push_back(*c);
    }
}

std::vector<Rgb> LookCompiler::ListOf(const std::string& name, const std::string& path) {
    const auto it = lists_.find(name);
    if (it != lists_.end() && !it->second.empty()) return it->second;
    r_.Report(path, name, "a list of colours", "nothing");
    // One default colour keeps the list from being empty; the problem just recorded makes Check()
    // throw before it is used.
    return {Rgb{}};
}

std::vector<Look> LookCompiler::Looks(const Json& root, const char* key, std::size_t count) {
    std::vector<Look> looks;
    const Json* all = r_.Member(root, "", key);
    if (!all || !r_.Array(*all, "", key)) return looks;
    // A wrong count does not stop the reading, so problems inside the looks are listed along with
    // it.
    if (all->size() != count)
        r_.Report("", key, std::to_string(count) + " looks, one per level", std::to_string(all->size()) + " looks");
    // An unreadable look is left out and moves the later ones forward, which is acceptable only
    // because its problem is recorded and ReadLooks() then throws.
    for (std::size_t i = 0; i < all->size(); ++i)
        if (auto look = OneLook((*all)[i], At(key, i))) looks.push_back(std::move(*look));
    return looks;
}

std::optional<Look> LookCompiler::OneLook(const Json& v, const std::string& at) {
    if (!r_.Object(v, "", at)) return std::nullopt;
    Look look;
    // Let names belong to one look; without this the next look could refer to names it never set.
    locals_.clear();
    const Json* name = r_.Member(v, at, "name");
    if (name) look.name = r_.Text(*name, at, "name").value_or("");
    // From here the problem lines carry the look's name as well as its position, like "normal[3]
    // (Pirate)".
    const std::string path = at + " (" + look.name + ")";
    // Keeps look.build callable even if the key is missing or unreadable.
    look.build = Constant<int>(kRegular);
    if (const Json* build = r_.Member(v, path, "build")) {
        if (auto kind = ChoiceOf(*build, path, "build", kBuildKinds)) look.build = std::move(*kind);
    }
    for (const auto& [key, value] : v.items()) {
        if (key == "name" || key == "build") continue;
        if (key == "body") {
            // Proportions and ears go to the steps run before the body is built, the "look" array
            // to those run after it, wherever the keys stand in the object.
            BodySteps(value, Within(path, key), look.beforeBody);
        } else if (key == "ears") {
            if (const auto ears = r_.Flag(value, path, key))
                look.beforeBody.push_back([on = *ears](LookContext& c) { c.b.ears = on; });
        } else if (key == "look") {
            if (!r_.Array(value, path, key)) continue;
            for (std::size_t i = 0; i < value.size(); ++i)
                if (auto step = Step(value[i], At(Within(path, key), i))) look.dress.push_back(std::move(*step));
        } else {
            r_.Bad(path, key, "only \"name\", \"build\", \"body\", \"ears\" and \"look\"", value);
        }
    }
    // Dress() makes this many colour slots, so it is taken after all the steps have added their
    // names.
    look.locals = locals_.size();
    return look;
}

// Proportions: a number sets one, {"times": k} scales it.
void LookCompiler::BodySteps(const Json& v, const std::string& path, std::vector<LookStep>& out) {
    if (!r_.Object(v, "", path)) return;
    for (const auto& [key, value] : v.items()) {
        const auto* field = Find(kBodyFields, key);
        if (!field) {
            r_.Bad(path, key, "a body proportion (shoulderW, chestW, …, armAngle)", value);
            continue;
        }
        // A pointer to the member, not to a value: the builder it applies to is known only when
        // the step runs.
        const auto m = field->member;
        // Scales whatever the proportion is when the step runs, including what the build kind or
        // an earlier step set: 0.16 with {"times": 1.5} becomes 0.24. Both the number and the
        // factor must be plain literals here; pick and byStage are not read.
        if (value.is_object() && value.contains("times") && value.size() == 1) {
            if (const auto k = r_.Number(value["times"], path, Within(key, "times")))
                out.push_back([m, k = *k](LookContext& c) { c.b.body.*m *= k; });
        } else if (const auto x = r_.Number(value, path, key)) {
            out.push_back([m, x = *x](LookContext& c) { c.b.body.*m = x; });
        }
    }
}

std::optional<LookStep> LookCompiler::Step(const Json& v, const std::string& path) {
    if (!r_.Object(v, "", path)) return std::nullopt;
    // Left empty when the step has no "if", which the closure below takes as "run".
    std::function<bool(const LookContext&)> when;
    if (const auto it = v.find("if"); it != v.end()) {
        auto condition = Condition(*it, Within(path, "if"));
        if (!condition) return std::nullopt;  // a step whose condition is unreadable never runs
        when = std::move(*condition);
    }
    std::vector<LookStep> actions;
    for (const auto& [key, value] : v.items()) {
        if (key == "if") continue;
        // An unreadable entry is skipped but the rest are still compiled, so their problems are
        // listed too. The actions keep the order of the keys.
        if (auto action = Entry(key, value, path)) actions.push_back(std::move(*action));
    }
    return [when = std::move(when), actions = std::move(actions)](LookContext& c) {
        // Asked once, before the first action, so nothing a step does can change whether the rest
        // of it runs. A step that is passed over draws no random numbers.
        if (when && !when(c)) return;
        for (const LookStep& a : actions) a(c);
    };
}

// {"stages": [2, 4]} and / or {"boss": true | false}.
std::optional<std::function<bool(const LookContext&)>> LookCompiler::Condition(const Json& v, const std::string& path) {
    if (!r_.Object(v, "", path)) return std::nullopt;
    // An empty list of stages and an unset boss each mean "no limit". If both are given, both must
    // hold: {"stages": [2, 4], "boss": false} runs on stages 2 and 4 when the doll is not the
    // boss.
    std::vector<int> stages;
    std::optional<bool> boss;
    bool ok = true;
    for (const auto& [key, value] : v.items()) {
        if (key == "stages" && r_.Array(value, path, key, 1)) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                auto s = r_.Integer(value[i], path, At(key, i));
                if (s && (*s < 1 || *s > 5)) {
                    r_.Bad(path, At(key, i), "a stage from 1 to 5", value[i]);
                    s.reset();
                }
                ok = ok && s.has_value();
                if (s) stages.push_back(*s);
            }
        } else if (key == "boss") {
            boss = r_.Flag(value, path, key);
            ok = ok && boss.has_value();
        } else {
            r_.Bad(path, key, "\"stages\" or \"boss\"", value);
            ok = false;
        }
    }
    // One bad part drops the whole condition; keeping only the readable half would let the step
    // run where it was not meant to.
    if (!ok) return std::nullopt;
    return [stages, boss](const LookContext& c) {
        if (boss && *boss != c.boss) return false;
        return stages.empty() || std::find(stages.begin(), stages.end(), c.stage) != stages.end();
    };
}

std::optional<LookStep> LookCompiler::Entry(const std::string& key, const Json& v, const std::string& path) {
    // Keywords come first, then accessories, then fields, so where an accessory and a style field
    // share a name, the accessory is meant.
    if (key == "let") return Let(v, Within(path, key));
    if (key == "pick") return PickRow(v, Within(path, key));
    if (key == "body") {
        std::vector<LookStep> body;
        BodySteps(v, Within(path, key), body);
        // Dress() runs these steps after BuildBody(), so the new proportions reach only what is
        // worked out from them later.
        return [body](LookContext& c) {
            for (const LookStep& s : body) s(c);
        };
    }
    if (const Wear* wear = FindWear(key)) return Accessory(*wear, v, path);
    return Field(key, v, path);
}

// A step setting what target(x) refers to to the value.
template <typename T, typename Target>
std::optional<LookStep> Assign(Maybe<T> value, Target target) {
    // An empty value makes an empty step; its problem is already recorded.
    if (!value) return std::nullopt;
    // The right side of an assignment is worked out first, so a field can be set from its own old
    // value, as in "top": {"scale": 0.8, "of": "top"}.
    return [v = std::move(*value), target](LookContext& x) { target(x) = v(x); };
}

// Gives access to one style field of whichever doll is being dressed. The explicit M& return type
// matters: without it the closure would return a copy and Assign() would set only that.
template <typename M>
auto OnStyle(M Style::*m) {
    return [m](LookContext& x) -> M& { return x.b.st().*m; };
}

// The same for a member of the builder itself, such as the face settings.
template <typename M>
auto OnBuilder(M Builder::*m) {
    return [m](LookContext& x) -> M& { return x.b.*m; };
}

std::optional<LookStep> LookCompiler::Field(const std::string& key, const Json& v, const std::string& path) {
    // The table that holds the key decides which kind of value is read. The tables are searched in
    // this order, so a name found in an earlier one hides the same name in a later one.
    if (const auto* f = Find(kColourFields, key)) return Assign(ColourOf(v, path, key), OnStyle(f->member));
    if (const auto* f = Find(kChoiceFields, key)) return Assign(ChoiceOf(v, path, key, f->names), OnStyle(f->member));
    if (const auto* f = Find(kFlagFields, key)) return Assign(FlagOf(v, path, key), OnStyle(f->member));
    if (const auto* f = Find(kNumberFields, key)) return Assign(NumberOf(v, path, key), OnStyle(f->member));
    if (const auto* f = Find(kFaceFlags, key)) return Assign(FlagOf(v, path, key), OnBuilder(f->member));
    if (const auto* f = Find(kFaceColours, key)) return Assign(ColourOf(v, path, key), OnBuilder(f->member));
    if (key == "glow") {  // glowing eyes of this colour
        auto step = Assign(ColourOf(v, path, key), OnBuilder(&Builder::eyeGlow));
        if (!step) return std::nullopt;
        // One key does two things: it turns the glowing eyes on and sets their colour.
        return [set = std::move(*step)](LookContext& x) {
            x.b.glowEyes = true;
            set(x);
        };
    }
    r_.Bad(path, key, "a style field, a face setting, an accessory, \"if\", \"let\", \"pick\" or \"body\"", v);
    return std::nullopt;
}

// {"name": colour, …}: colours kept under the look's own names.
std::optional<LookStep> LookCompiler::Let(const Json& v, const std::string& path) {
    if (!r_.Object(v, "", path)) return std::nullopt;
    std::vector<LookStep> sets;
    for (const auto& [name, value] : v.items()) {
        // NamedColour() looks among the let names first, so a let called "top" would hide the
        // field of that name.
        if (Find(kColourFields, name)) {
            r_.Bad(path, name, "a name that is not a style field", value);
            continue;
        }
        // Compiled before the name is added, so a let can use earlier lets but not itself on its
        // first use: {"a": "#204060", "b": {"scale": 0.5, "of": "a"}} works.
        auto c = ColourOf(value, path, name);
        if (!c) continue;
        // A name set again in a later step keeps its slot, so the later colour replaces the
        // earlier one. The slot number is the same in locals_ and in LookContext::locals.
        auto at = std::find(locals_.begin(), locals_.end(), name);
        if (at == locals_.end()) at = locals_.insert(locals_.end(), name);
        const auto i = static_cast<std::size_t>(at - locals_.begin());
        // The colour is worked out once and kept, so several fields naming this let share one
        // random choice. If the step's "if" fails, the slot keeps what it held, at first a default
        // colour.
        sets.push_back([i, c = *c](LookContext& x) { x.locals[i] = c(x); });
    }
    return [sets](LookContext& x) {
        for (const LookStep& s : sets) s(x);
    };
}

// {"into": [names], "from": [[colours], …]}: one random row, its colours into the named fields.
std::optional<LookStep> LookCompiler::PickRow(const Json& v, const std::string& path) {
    if (!r_.Object(v, "", path)) return std::nullopt;
    const Json* into = r_.Member(v, path, "into");
    const Json* from = r_.Member(v, path, "from");
    // Both members are fetched before this test, so a missing "into" and a missing "from" are
    // reported together.
    if (!into || !from || !r_.Array(*into, path, "into", 1) || !r_.Array(*from, path, "from", 1)) return std::nullopt;
    std::vector<Setter> targets;
    for (std::size_t i = 0; i < into->size(); ++i) {
        const auto name = r_.Text((*into)[i], path, At("into", i));
        auto target = name ? ColourTarget(*name, path, At("into", i)) : std::nullopt;
        if (!target) return std::nullopt;
        targets.push_back(std::move(*target));
    }
    std::vector<std::vector<Value<Rgb>>> rows;
    for (std::size_t i = 0; i < from->size(); ++i) {
        const std::string key = At("from", i);
        // Asking for at least one colour per target keeps the inner loop within the row. A longer
        // row is still read after being reported.
        const Json* row = r_.Array((*from)[i], path, key, targets.size());
        if (!row) return std::nullopt;
        if (row->size() != targets.size()) r_.Bad(path, key, std::to_string(targets.size()) + " colours", *row);
        std::vector<Value<Rgb>> colours;
        for (std::size_t j = 0; j < targets.size(); ++j) {
            auto c = ColourOf((*row)[j], path, At(key, j));
            if (!c) return std::nullopt;
            colours.push_back(std::move(*c));
        }
        rows.push_back(std::move(colours));
    }
    return [targets, rows](LookContext& x) {
        // A single draw chooses the whole row, so colours meant to go together stay together: with
        // rows [red, blue] and [green, white], red never meets white.
        const std::vector<Value<Rgb>>& row = rows[x.b.Draw(rows.size())];
        // The fields are set from left to right, so a colour that names a field set earlier in the
        // row sees its new value.
        for (std::size_t j = 0; j < targets.size(); ++j) targets[j](x, row[j](x));
    };
}

auto LookCompiler::ColourTarget(const std::string& name, const std::string& path, const std::string& key)
    -> std::optional<Setter> {
    // Only style colours can be targets; let names and the builder's face colours cannot.
    if (const auto* f = Find(kColourFields, name))
        return [m = f->member](LookContext& x, const Rgb& c) { x.b.st().*m = c; };
    r_.Bad(path, key, "a colour field (skin, hair, top, top2, …)", name);
    return std::nullopt;
}

// An accessory: {"param": value, …}, or the first parameter's value alone, or true when it takes none.
std::optional<LookStep> LookCompiler::Accessory(const Wear& wear, const Json& v, const std::string& at) {
    const std::string path = Within(at, wear.name);
    // An object that is not one of the value forms holds parameters by name; anything else is the
    // value of the first parameter.
    const bool named = v.is_object() && !IsValueForm(v);
    // An accessory without parameters must be given as true, and false is refused; to leave the
    // accessory out, leave out its key. An empty object passes as well, since it counts as named.
    if (!named && wear.params.empty() && !(v.is_boolean() && v.get<bool>())) {
        r_.Bad(at, wear.name, "true (it takes nothing)", v);
        return std::nullopt;
    }
    if (named) {
        for (const auto& [key, value] : v.items()) {
            const std::string& name = key;  // a plain name: clang cannot capture a structured binding
            const bool known =
                std::any_of(wear.params.begin(), wear.params.end(), [&name](const Param& p) { return name == p.name; });
            // An unknown parameter does not stop the step from being compiled, but its recorded
            // problem makes Check() throw.
            if (!known) r_.Bad(path, key, "a parameter of " + std::string(wear.name), value);
        }
    }
    std::vector<ArgFill> fills;
    bool ok = true;
    // Goes through the declared parameters, not the JSON keys, so each argument lands in the place
    // wear.put expects, and random draws follow that order too.
    for (std::size_t i = 0; i < wear.params.size(); ++i) {
        const Param& p = wear.params[i];
        // With a bare value only the first parameter is given; the others must have a default or
        // be optional colours.
        const Json* given = named ? (v.contains(p.name) ? &v[p.name] : nullptr) : (i == 0 ? &v : nullptr);
        auto fill = ArgOf(p, given, path);
        ok = ok && fill.has_value();
        if (fill) fills.push_back(std::move(*fill));
    }
    // Tested after the loop, so every bad parameter is listed. From here on there is exactly one
    // fill per parameter, which keeps args at full length.
    if (!ok) return std::nullopt;
    return [fills, put = wear.put](LookContext& x) {
        // New arguments for every run, so nothing drawn for one doll stays for the next.
        Args args(fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i) fills[i](x, args[i]);
        put(x.b, args);
    };
}

// A step filling one argument from the value of its type.
template <typename T, typename Put>
std::optional<ArgFill> FillFrom(Maybe<T> value, Put put) {
    // The put closure decides which part of the Arg is written, so one helper serves colours,
    // flags and numbers.
    if (!value) return std::nullopt;
    return [v = std::move(*value), put](LookContext& x, Arg& a) { put(a, v(x)); };
}

// One parameter's value as given, or its default.
std::optional<ArgFill> LookCompiler::ArgOf(const Param& p, const Json* given, const std::string& path) {
    if (!given) {
        // Leaves the argument untouched, so its "given" mark is not set and the accessory can tell
        // that no colour was named.
        if (p.kind == Kind::MaybeColour) return [](LookContext&, Arg&) {};
        // A default is a number whatever the kind: for a flag it stands for on or off, as in the
        // Flag case below. A Colour parameter that needs a value must therefore have no fallback.
        if (p.fallback) return [n = *p.fallback](LookContext&, Arg& a) { a.number = n; };
        r_.Report(path, p.name, "a value (it has no default)", "nothing");
        return std::nullopt;
    }
    switch (p.kind) {
        case Kind::Colour:
        case Kind::MaybeColour:
            return FillFrom(ColourOf(*given, path, p.name), [](Arg& a, const Rgb& c) { a.colour = c, a.given = true; });
        case Kind::Flag:
            return FillFrom(FlagOf(*given, path, p.name), [](Arg& a, bool on) { a.number = on ? 1 : 0; });
        case Kind::Whole:
            return FillFrom(WholeOf(*given, path, p.name), [](Arg& a, int n) { a.number = n; });
        case Kind::Number:
            break;
    }
    return FillFrom(NumberOf(*given, path, p.name), [](Arg& a, double n) { a.number = n; });
}

// ---- Values ----

template <typename T, typename Literal>
Maybe<T> LookCompiler::Forms(const Json& v, const std::string& path, const std::string& key, Literal literal) {
    // Reads the array under "pick" or "byStage". Each element may be a form itself, so choices
    // nest, for example a "byStage" whose third value is a "pick". The first bad element ends the
    // array.
    const auto many = [&](const char* form, std::size_t least) -> std::optional<std::vector<Value<T>>> {
        const Json* items = r_.Array(v[form], path, Within(key, form), least);
        if (!items) return std::nullopt;
        std::vector<Value<T>> values;
        for (std::size_t i = 0; i < items->size(); ++i) {
            auto one = Forms<T>((*items)[i], path, At(Within(key, form), i), literal);
            if (!one) return std::nullopt;
            values.push_back(std::move(*one));
        }
        return values;
    };
    // The forms are recognised by their exact number of keys; an object with an extra key falls
    // through to the literal reader, which reports it.
    if (v.is_object() && v.size() == 1 && v.contains("pick")) {
        auto options = many("pick", 1);
        if (!options) return std::nullopt;
        // Only the chosen option is worked out, so draws inside the other options do not happen.
        // The doll's later random choices depend on that.
        return [o = std::move(*options)](LookContext& x) { return o[x.b.Draw(o.size())](x); };
    }
    if (v.is_object() && v.size() == 1 && v.contains("byStage")) {
        auto stages = many("byStage", 5);
        if (!stages) return std::nullopt;
        // Array() has refused fewer than five values; this refuses more.
        if (stages->size() != 5) {
            r_.Bad(path, Within(key, "byStage"), "five values, one per stage", v["byStage"]);
            return std::nullopt;
        }
        return [s = std::move(*stages)](LookContext& x) {
            // Stages count from 1 and places from 0: stage 2 takes the second value. The clamp
            // keeps stages outside 1 to 5 within the array, so 0 takes the first value and 7 the
            // last.
            return s[static_cast<std::size_t>(std::clamp(x.stage, 1, 5) - 1)](x);
        };
    }
    if (v.is_object() && v.size() == 3 && v.contains("chance") && v.contains("yes") && v.contains("no")) {
        const auto p = r_.Number(v["chance"], path, Within(key, "chance"));
        // Both branches are compiled before the test, so problems in either are listed, but at run
        // time only the branch that is chosen is worked out.
        auto yes = Forms<T>(v["yes"], path, Within(key, "yes"), literal);
        auto no = Forms<T>(v["no"], path, Within(key, "no"), literal);
        if (!p || !yes || !no) return std::nullopt;
        return [p = *p, yes = *yes, no = *no](LookContext& x) { return x.b.Chance(p) ? yes(x) : no(x); };
    }
    return literal(v, path, key);
}

Maybe<Rgb> LookCompiler::ColourOf(const Json& v, const std::string& path, const std::string& key) {
    // Must come before Forms(), which would take this "pick" for an array of options and report
    // the list's name as a wrong type.
    if (IsListPick(v)) {
        const std::string& name = v["pick"].get_ref<const std::string&>();
        if (!lists_.count(name)) {
            r_.Bad(path, Within(key, "pick"), "the name of a colour list", v["pick"]);
            return std::nullopt;
        }
        // The list is copied into the closure, since lists_ is gone once the compiler is.
        return [list = lists_[name]](LookContext& x) { return list[x.b.Draw(list.size())]; };
    }
    if (IsScale(v)) {
        const auto k = r_.Number(v["scale"], path, Within(key, "scale"));
        // The inner colour may be any colour, even another scale or a pick; it is worked out first
        // and then scaled.
        auto of = ColourOf(v["of"], path, Within(key, "of"));
        if (!k || !of) return std::nullopt;
        return [k = *k, of = *of](LookContext& x) { return Scale(of(x), k); };
    }
    // Forms() calls this for each innermost value, so a list pick or a scale inside a "byStage" or
    // "chance" has to be recognised here again.
    return Forms<Rgb>(v, path, key, [this](const Json& one, const std::string& p, const std::string& k) -> Maybe<Rgb> {
        if (IsColourForm(one)) return ColourOf(one, p, k);
        // The leading "#" separates literals from names: "#204060" is read as a colour, "top" is
        // looked up as a field or let.
        if (one.is_string() && !one.get_ref<const std::string&>().starts_with("#"))
            return NamedColour(one.get<std::string>(), p, k);
        if (!one.is_string()) {
            r_.Bad(p, k, "a colour (\"#RRGGBB\", a field's or a let's name, pick, byStage, chance or scale)", one);
            return std::nullopt;
        }
        const auto c = r_.HexColour(one, p, k);
        if (!c) return std::nullopt;
        return Constant(*c);
    });
}

Maybe<Rgb> LookCompiler::NamedColour(const std::string& name, const std::string& path, const std::string& key) {
    const auto local = std::find(locals_.begin(), locals_.end(), name);
    if (local != locals_.end()) {
        // A slot number rather than an iterator, because locals_ may grow and is cleared for the
        // next look, while the closure lives on.
        const auto i = static_cast<std::size_t>(local - locals_.begin());
        return [i](LookContext& x) { return x.locals[i]; };
    }
    // Reads the field when the step runs, so the order of steps counts: a later change to "top"
    // does not alter a colour already taken from it.
    if (const auto* f = Find(kColourFields, name)) return [m = f->member](LookContext& x) { return x.b.st().*m; };
    r_.Bad(path, key, "a colour field's or an earlier let's name", name);
    return std::nullopt;
}

// This and the two readers below differ only in the literal they accept; pick, byStage and chance
// come from Forms().
Maybe<double> LookCompiler::NumberOf(const Json& v, const std::string& path, const std::string& key) {
    return Forms<double>(v, path, key, [this](const Json& one, const std::string& p, const std::string& k) {
        const auto n = r_.Number(one, p, k);
        return n ? Maybe<double>(Constant(*n)) : std::nullopt;
    });
}

Maybe<int> LookCompiler::WholeOf(const Json& v, const std::string& path, const std::string& key) {
    return Forms<int>(v, path, key, [this](const Json& one, const std::string& p, const std::string& k) {
        const auto n = r_.Integer(one, p, k);
        return n ? Maybe<int>(Constant(*n)) : std::nullopt;
    });
}

Maybe<bool> LookCompiler::FlagOf(const Json& v, const std::string& path, const std::string& key) {
    return Forms<bool>(v, path, key, [this](const Json& one, const std::string& p, const std::string& k) {
        const auto on = r_.Flag(one, p, k);
        return on ? Maybe<bool>(Constant(*on)) : std::nullopt;
    });
}

Maybe<int> LookCompiler::ChoiceOf(const Json& v, const std::string& path, const std::string& key,
                                  const std::vector<std::string>& names) {
    // The names are held by reference only while Forms() runs; the finished value keeps just the
    // chosen position.
    return Forms<int>(v, path, key, [this, &names](const Json& one, const std::string& p, const std::string& k) {
        const auto n = r_.Choice(one, p, k, names);
        return n ? Maybe<int>(Constant(*n)) : std::nullopt;
    });
}

}  // namespace

const Look& LookBook::Of(int level, bool isReward) const {
    // Every third level is a reward level, so each array is packed without gaps. Reward levels 3
    // and 6 give 0 and 1; normal levels 1, 2, 4, 5 and 7 give 0 to 4. The flag must fit the level:
    // 3 asked for as a normal level gives 2, the look of level 4.
    const auto i = static_cast<std::size_t>(isReward ? level / 3 - 1 : (level - 1) - (level - 1) / 3);
    const std::vector<Look>& looks = isReward ? reward : normal;
    // Level 0 is caught here as well: its place is -1, which becomes a huge unsigned number.
    if (i >= looks.size()) throw std::runtime_error("no look for level " + std::to_string(level));
    return looks[i];
}

LookBook ReadLooks(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    Json root;
    try {
        root = Json::parse(in);
    } catch (const Json::parse_error& e) {
        // The parser's message does not name the file, so it is put in front.
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    // The compiler holds a reference to the reader, so the reader is a variable of its own that
    // lives until Check() has run.
    LookReader reader(file.string());
    LookBook book = LookCompiler(reader).Book(root);
    reader.Check();
    return book;
}

const LookBook& Looks() {
    // Read on the first call and kept until the program ends, so references to its looks stay
    // valid. If reading throws, the next call tries again.
    static const LookBook book = ReadLooks(POPDOLL_DOLL_LOOKS);
    return book;
}

void Dress(const Look& look, Builder& b, int stage, bool boss) {
    // The slots for let colours are new for each doll, so one doll's colours never reach another.
    LookContext c{b, stage, boss, std::vector<Rgb>(look.locals)};
    // The build comes first, so that "times" in the look's own body steps scales the chosen
    // build's proportions. All proportions and the ears must be set before BuildBody(), and
    // accessories come after it because they are placed on the finished body. Changing this order
    // would also change the order of the random draws, and with it the dolls.
    ApplyBuild(b.body, look.build(c));
    for (const LookStep& s : look.beforeBody) s(c);
    b.BuildBody();
    for (const LookStep& s : look.dress) s(c);
}

}  // namespace assetgen
