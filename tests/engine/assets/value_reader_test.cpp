// The checking reader on bad template values: each wrong type, short list, unparseable number
// or missing element logs exactly one line naming the file, the object, the key, what was
// expected and what was found, and the setting keeps its default.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "../scene/scene_fixture.h"
#include "engine/assets/field_table.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"

namespace {

// The gap between 0 and 3 lets the table try 2, a number inside the range that names no member.
enum class Mood { Calm = 0, Angry = 3 };

}  // namespace

// The refusal lists the names in this order, as "one of Calm Angry".
ENGINE_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Angry, "Angry"});

using namespace engine;

namespace {

// One field of each kind, with defaults a template never writes.
struct Probe : Component {
    // None of these defaults is the zero value of its type, so a setting wrongly reset to zero
    // cannot pass for one left alone.
    float speed = 2.5f;
    int count = 7;
    bool flag = true;
    std::string label = "plain";
    Vector2 size{3, 4};
    Vector3 offset{1, 2, 3};
    Color tint{0.5f, 0.25f, 0.125f, 1};
    Mood mood = Mood::Angry;
};

// Maps template keys to members. The member's type decides what is accepted: an int expects a
// whole number, a Vector3 expects 3 numbers, and Mood expects one of its names or values.
const FieldTable<Probe> kProbe = {
    {"speed", &Probe::speed}, {"count", &Probe::count},   {"flag", &Probe::flag}, {"label", &Probe::label},
    {"size", &Probe::size},   {"offset", &Probe::offset}, {"tint", &Probe::tint}, {"mood", &Probe::mood},
};

// One row of the table below. The test adds the name "thing" to the node itself, so rows leave it
// out.
struct BadValue {
    const char* name;
    const char* node;      ///< JSON text of the object "thing" below the root "box"
    const char* key;       ///< the key as the line names it
    const char* expected;  ///< part of what the line says was expected
    const char* found;     ///< the value as the line shows it
    // Receives the built "thing" and returns whether the rejected setting still has its default.
    std::function<bool(GameObject&)> keptDefault;
};

// A Probe never read from a template, so the vector and colour checks need not repeat the numbers.
const Probe kDefaults;

// A Probe that is missing altogether counts as a failure, because one bad setting must not cost
// the object its component. The plain function pointer suffices as the table's inner lambdas
// capture nothing.
bool ProbeKept(GameObject& go, bool (*same)(const Probe&)) {
    const Probe* p = go.GetComponent<Probe>();
    return p && same(*p);
}

// Keys are prefixed with the component type or the section, as in "Probe.speed" and
// "transform.position". The found text is compact JSON: [1, null, 3] is shown as [1,null,3], and
// strings keep their quotes. Names become test name suffixes, so they must be unique and free of
// spaces.
const BadValue kCases[] = {
    {"NumberAsText", R"({"components": [{"type": "Probe", "speed": "fast"}]})", "Probe.speed", "a number", R"("fast")",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.speed == 2.5f; }); }},
    {"WholeNumberAsBool", R"({"components": [{"type": "Probe", "count": true}]})", "Probe.count", "a whole number",
     "true", [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.count == 7; }); }},
    {"FlagAsText", R"({"components": [{"type": "Probe", "flag": "no"}]})", "Probe.flag", "true or false", R"("no")",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.flag; }); }},
    {"TextAsNumber", R"({"components": [{"type": "Probe", "label": 12}]})", "Probe.label", "a text", "12",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.label == "plain"; }); }},
    {"SizeAsBool", R"({"components": [{"type": "Probe", "size": true}]})", "Probe.size", "2 numbers", "true",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.size == kDefaults.size; }); }},
    {"VectorTooShort", R"({"components": [{"type": "Probe", "offset": [1]}]})", "Probe.offset", "3 numbers", "[1]",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.offset == kDefaults.offset; }); }},
    {"VectorElementMissing", R"({"components": [{"type": "Probe", "offset": [1, null, 3]}]})", "Probe.offset",
     "3 numbers", "[1,null,3]",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.offset == kDefaults.offset; }); }},
    {"ColourNotHex", R"({"components": [{"type": "Probe", "tint": "#GG0000"}]})", "Probe.tint", "a colour",
     R"("#GG0000")",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.tint == kDefaults.tint; }); }},
    {"ColourTooShort", R"({"components": [{"type": "Probe", "tint": [1, 0]}]})", "Probe.tint", "a colour", "[1,0]",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.tint == kDefaults.tint; }); }},
    {"UnknownMember", R"({"components": [{"type": "Probe", "mood": "Sleepy"}]})", "Probe.mood", "one of Calm Angry",
     R"("Sleepy")", [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.mood == Mood::Angry; }); }},
    {"NumberOfNoMember", R"({"components": [{"type": "Probe", "mood": 2}]})", "Probe.mood", "one of Calm Angry", "2",
     [](GameObject& go) { return ProbeKept(go, [](const Probe& p) { return p.mood == Mood::Angry; }); }},
    {"PositionNotNumbers", R"({"transform": {"position": ["a", "b", "c"]}})", "transform.position", "3 numbers",
     R"(["a","b","c"])", [](GameObject& go) { return go.transform()->localPosition() == Vector3(0); }},
    {"PositionTooShort", R"({"transform": {"position": [1]}})", "transform.position", "3 numbers", "[1]",
     [](GameObject& go) { return go.transform()->localPosition() == Vector3(0); }},
    {"AnchoredPositionAsText", R"({"rect": {"anchoredPosition": "centre"}})", "rect.anchoredPosition", "2 numbers",
     R"("centre")", [](GameObject& go) { return go.rectTransform()->anchoredPosition == Vector2(0); }},
    {"AnchoredPositionNotNumbers", R"({"rect": {"anchoredPosition": ["a", "b"], "sizeDelta": [10, 20]}})",
     "rect.anchoredPosition", "2 numbers", R"(["a","b"])",
     [](GameObject& go) {
         // A bad key spoils only itself: sizeDelta from the same section is still applied as 10 by
         // 20.
         return go.rectTransform()->anchoredPosition == Vector2(0) && go.rectTransform()->sizeDelta == Vector2(10, 20);
     }},
    {"ComponentsNotAList", R"({"components": {"type": "Probe"}})", "components", "a list", R"({"type":"Probe"})",
     [](GameObject& go) { return go.GetComponent<Probe>() == nullptr; }},
};

// Serves both the table-driven TEST_P and the plain TEST_F below; only the former may call
// GetParam.
struct ValueReaderTest : scene_test::SceneTest, testing::WithParamInterface<BadValue> {
    std::filesystem::path dir;
    std::vector<std::string> errors;
    int sink = 0;

    void SetUp() override {
        SceneTest::SetUp();
        // Per process: ctest runs the cases side by side.
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_value_reader_" + std::to_string(getpid()));
        // Clears whatever an earlier process with the same id may have left.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Prefab");
        Resources::SetRoot(dir);
        ComponentRegistry::Register<Probe>("Probe", kProbe);
        // Unlike a sink for errors alone, this one also counts warnings, so a bad value reported
        // at either level is seen and a second line of either kind fails the test.
        sink = Log::AddSink([this](const LogEntry& e) {
            if (e.level == LogLevel::Error || e.level == LogLevel::Warning) errors.push_back(e.text);
        });
    }
    void TearDown() override {
        // The sink writes into this fixture, so it has to go before the fixture is destroyed.
        Log::RemoveSink(sink);
        std::filesystem::remove_all(dir);
        SceneTest::TearDown();
    }
};

TEST_P(ValueReaderTest, BadValueLogsOneLineAndKeepsTheDefault) {
    const BadValue& c = GetParam();
    nlohmann::json node = nlohmann::json::parse(c.node);
    node["name"] = "thing";
    // The inner braces around node make a one-element array, because a lone object is not a key
    // and value pair. The stream is a temporary and closes here, before the file is loaded.
    std::ofstream(dir / "Prefab/Box.json") << nlohmann::json{{"name", "box"}, {"children", {node}}}.dump();
    GameObject* box = Instantiate(Resources::Load<Template>("Prefab/Box"));
    ASSERT_TRUE(box);
    Transform* thing = box->transform()->Find("thing");
    ASSERT_TRUE(thing);

    // Stops the test on any other count, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? std::string("no line") : errors.back());
    const std::string& line = errors[0];
    // The parts are searched for separately, which leaves the wording between them free. For
    // NumberAsText they include "Probe.speed: expected a number" and "found "fast"".
    for (const std::string& part : {std::string("Prefab/Box.json"), std::string("object 'box/thing'"),
                                    std::string(c.key) + ": expected " + c.expected, std::string("found ") + c.found})
        EXPECT_NE(line.find(part), std::string::npos) << "'" << part << "' not in: " << line;
    EXPECT_TRUE(c.keptDefault(*thing->gameObject())) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueReaderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BadValue>& p) { return std::string(p.param.name); });

// Good values are read as written, and keys a template leaves out keep their defaults quietly.
TEST_F(ValueReaderTest, GoodAndAbsentValuesAreQuiet) {
    std::ofstream(dir / "Prefab/Box.json") << R"({"name": "box", "components": [{"type": "Probe",
        "speed": 4, "count": 2.9, "flag": 0, "size": [5, 6, 99], "tint": "#FF000080", "mood": "calm"}]})";
    GameObject* box = Instantiate(Resources::Load<Template>("Prefab/Box"));
    ASSERT_TRUE(box);
    const Probe& p = *box->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p.speed, 4);
    // A fraction is cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(p.count, 2);
    // The number 0 is accepted as false, although the text "no" is refused in the table above.
    EXPECT_FALSE(p.flag);
    // Surplus elements are ignored, so the 99 is dropped; a list that is too short is an error.
    EXPECT_EQ(p.size, Vector2(5, 6));
    EXPECT_FLOAT_EQ(p.tint.r, 1);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p.tint.a, 128 / 255.0f, 1e-6f);
    // Written as "calm" in the template, so names match regardless of case.
    EXPECT_EQ(p.mood, Mood::Calm);
    // Neither label nor offset appears in the template, and leaving them out must not log
    // anything.
    EXPECT_EQ(p.label, "plain");
    EXPECT_EQ(p.offset, kDefaults.offset);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
