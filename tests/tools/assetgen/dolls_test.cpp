// The generated dolls, checked as the game will read them: every level code has its template, doll
// data, picture (and preview on reward levels); templates have the puppet, the animated body, the
// skin list and parts named as the battle code tests them; every ball has a data entry and every ring
// names only real balls (and exactly the balls in reach); counts, radii and surface cover are in
// range; the animation assets fit the skeleton; and two runs give the same bytes.
#include "tools/assetgen/dolls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/anim_registry.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/resources.h"
#include "game/battle/role_data_file.h"
#include "tools/assetgen/doll_data.h"
#include "tools/assetgen/doll_picture.h"
#include "tools/assetgen/doll_shape.h"
#include "tools/assetgen/rng.h"

namespace {

namespace fs = std::filesystem;
using assetgen::dvec3;
using nlohmann::json;

// Binary mode keeps the bytes exact, which the determinism test needs when it compares files. A
// file that can't be opened reads as an empty string, and ReadJson then throws on parsing it.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
json ReadJson(const fs::path& p) {
    return json::parse(ReadText(p));
}

// A doll data file's records by key, each ring as a set of keys.
struct KeyRings {
    std::string key;
    std::set<std::string> near1, near2;
};
// Turns a decoded data file into keyed records. The file stores neighbours as record numbers, so
// each one is mapped to its "part_child" key to be comparable with BallsByKey. A failed decode
// gives an empty list and leaves the reason in error, which the caller must look at.
std::vector<KeyRings> ReadDollData(const fs::path& p, std::string* error) {
    const std::optional<role_data_file::Contents> c = role_data_file::Decode(ReadText(p), error);
    if (!c) return {};
    auto key = [&c](std::size_t record) {
        const role_data_file::Ball& b = c->balls.at(record);
        return std::to_string(b.part) + "_" + std::to_string(b.child);
    };
    std::vector<KeyRings> out;
    for (std::size_t i = 0; i < c->size(); ++i) {
        KeyRings r{key(i), {}, {}};
        // ringStarts holds two consecutive ranges per record, and each range ends where the next
        // begins. Record 0 has its first ring at [starts[0], starts[1]) and its second at
        // [starts[1], starts[2]), record 1 starts at starts[2], and so on, so the array needs 2 *
        // size + 1 entries.
        for (std::uint32_t n = c->ringStarts[2 * i]; n < c->ringStarts[2 * i + 1]; ++n)
            r.near1.insert(key(c->neighbours[n]));
        for (std::uint32_t n = c->ringStarts[2 * i + 1]; n < c->ringStarts[2 * i + 2]; ++n)
            r.near2.insert(key(c->neighbours[n]));
        out.push_back(std::move(r));
    }
    return out;
}

// A template tree with prototypes expanded and doll-space positions (bones never rotate at rest, so
// positions add up; the preview's root transform is left out).
struct Node {
    json data;  // the node's own fields over its prototype's
    std::string name;
    // Sum of the positions from below the root down to this node, filled in by Build; the root
    // itself stays at zero.
    dvec3 position{0};
    // Not owning: children own downwards, so pointers got from Find or BallsByKey last only as
    // long as the root returned by LoadTemplate.
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // Gives the first component of that type, or null. The pointer leads into this node's data, so
    // it must not outlive the node.
    const json* Component(const std::string& type) const {
        if (!data.contains("components")) return nullptr;
        for (const json& c : data["components"])
            if (c.value("type", "") == type) return &c;
        return nullptr;
    }
    // Walks one name per slash, starting at the children, so this node's own name is not part of
    // the path. For "doll/x" the first round takes "doll" and moves at to 5, the second takes "x"
    // and stops. A name that isn't found gives null. An empty path looks for a child with an empty
    // name, not for this node.
    Node* Find(const std::string& path) {
        Node* n = this;
        std::size_t at = 0;
        while (n && at <= path.size()) {
            const std::size_t slash = path.find('/', at);
            const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
            Node* next = nullptr;
            // The loop runs on after a match, so among siblings with the same name the last one is
            // taken.
            for (auto& c : n->children)
                if (c->name == part) next = c.get();
            n = next;
            if (slash == std::string::npos) break;
            at = slash + 1;
        }
        return n;
    }
};

// Builds the node and then its children recursively, keeping child order, because a ball's key is
// its index among its siblings.
std::unique_ptr<Node> Build(const json& raw, const json& protos, Node* parent, bool root) {
    auto n = std::make_unique<Node>();
    n->data = raw;
    if (raw.contains("prototype")) {
        // The overlay is shallow: a field given by the node replaces the prototype's whole field,
        // so a node with its own "components" gets none of the prototype's. A prototype named
        // inside a prototype is not followed, and an unknown name throws.
        n->data = protos.at(raw["prototype"].get<std::string>());
        for (const auto& [k, v] : raw.items())
            if (k != "prototype") n->data[k] = v;
    }
    n->name = n->data.value("name", "");
    n->parent = parent;
    if (!root && n->data.contains("transform") && n->data["transform"].contains("position")) {
        const json& p = n->data["transform"]["position"];
        n->position = dvec3(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
    }
    // Must come before the children are built, since each child adds its parent's finished sum. A
    // bone at y 1.0 holding a ball at y 0.2 puts the ball at 1.2.
    if (parent) n->position += parent->position;
    if (n->data.contains("children"))
        for (const json& c : n->data["children"]) n->children.push_back(Build(c, protos, n.get(), false));
    return n;
}

// Prototypes sit at the top level of the file. The tree copies what it needs, so the parsed
// document can go away here. Without a "prototypes" field an empty table is used, which works as
// long as no node refers to one.
std::unique_ptr<Node> LoadTemplate(const fs::path& p) {
    const json j = ReadJson(p);
    return Build(j, j.value("prototypes", json::object()), nullptr, true);
}

// Tells balls from bones by name alone, with case counting, so it only makes sense for the
// children of a skin part.
bool IsBall(const Node& n) {
    return n.name.find("bone") == std::string::npos;
}
// The template stores one number as the scale, and it is the diameter: a scale of 0.08 is a radius
// of 0.04. The node must have a transform with a scale.
double Radius(const Node& ball) {
    return ball.data["transform"]["scale"].get<double>() * 0.5;
}

bool Contains(const std::string& s, const char* what) {
    return s.find(what) != std::string::npos;
}

// The balls of a battle template by key "part_child", the part being its place in the skin list.
std::map<std::string, const Node*> BallsByKey(Node& root) {
    std::map<std::string, const Node*> balls;
    int partIndex = 0;
    // Needs a "doll" node with a BodyProxy and skin paths that resolve; the template test checks
    // these, this helper does not.
    for (const json& path : (*root.Find("doll")->Component("BodyProxy"))["skinList"]) {
        const Node* part = root.Find(path);
        // The index counts bones too, so it is the real child index. Child 7 of the third listed
        // part gets the key "2_7".
        for (std::size_t i = 0; i < part->children.size(); ++i)
            if (IsBall(*part->children[i]))
                balls[std::to_string(partIndex) + "_" + std::to_string(i)] = part->children[i].get();
        ++partIndex;
    }
    return balls;
}

// Shares the folder and the code list between its tests; both are set once before the first of
// them and only read afterwards.
class DollsTest : public ::testing::Test {
protected:
    static fs::path dir;
    static std::vector<int> codes;

    // What ships: the build's assets folder, which the build regenerates whenever the generator
    // changes (this test depends on it). OutputIsDeterministic runs the generator once more.
    static void SetUpTestSuite() {
        dir = fs::path(POPDOLL_BUILD_DIR) / "assets";
        codes = assetgen::DollCodes();
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a build without dolls
        // reports this message instead of a parse error from each test.
        ASSERT_TRUE(fs::is_regular_file(dir / "Atlas/Dolls.json")) << "no dolls in " << dir << ": build popdoll_assets";
    }

    static fs::path TemplatePath(int code) { return dir / "Prefab/Role" / ("Doll" + std::to_string(code) + ".json"); }
    static fs::path DataPath(int code) { return dir / "Level" / ("Doll" + std::to_string(code) + ".bytes"); }
    static fs::path PreviewPath(int code) {
        return dir / "Prefab/UIRole" / ("UIDoll" + std::to_string(code) + ".json");
    }
};
fs::path DollsTest::dir;
std::vector<int> DollsTest::codes;

TEST(DollCodes, FiveStagesPerNormalLevelOneStagePerRewardLevel) {
    const std::vector<int> codes = assetgen::DollCodes();
    // Levels 1 to 39 with every third one a reward level: 26 normal levels of 5 stages and 13
    // reward levels of 1 give 130 + 13 = 143.
    EXPECT_EQ(codes.size(), 143u);
    const std::set<int> all(codes.begin(), codes.end());
    EXPECT_EQ(all.size(), codes.size());
    for (const int present : {1001, 1005, 2003, 3001, 4001, 38005, 39001}) EXPECT_TRUE(all.count(present)) << present;
    // Each of these lies just past an end: stage 0, stage 6, a second stage on a reward level, and
    // level 40.
    for (const int absent : {1000, 1006, 3002, 39002, 40001}) EXPECT_FALSE(all.count(absent)) << absent;
    EXPECT_TRUE(assetgen::IsBossCode(2005));
    EXPECT_FALSE(assetgen::IsBossCode(2004));
    EXPECT_FALSE(assetgen::IsBossCode(3001));
    EXPECT_TRUE(assetgen::IsRewardCode(39001));
}

TEST_F(DollsTest, EveryCodeHasItsFilesAndPreviewsOnlyOnRewardLevels) {
    for (const int code : codes) {
        EXPECT_TRUE(fs::is_regular_file(TemplatePath(code))) << code;
        EXPECT_TRUE(fs::is_regular_file(DataPath(code))) << code;
        // Comparing the two truths checks both ways: a missing preview on a reward level fails,
        // and so does a preview on a normal one.
        EXPECT_EQ(fs::is_regular_file(PreviewPath(code)), assetgen::IsRewardCode(code)) << code;
    }
    std::size_t previews = 0;
    // Counting the folder also catches files for codes that aren't in the list, which the loop
    // above can't see.
    for (const auto& e : fs::directory_iterator(dir / "Prefab/UIRole")) previews += e.is_regular_file();
    EXPECT_EQ(previews, 13u);
}

// The structure the doll, its clusters and its links rely on, and the name rules of the leg test.
TEST_F(DollsTest, TemplatesHavePuppetBodySkinListAndPartsNamedByTheRules) {
    for (const int code : codes) {
        SCOPED_TRACE(code);
        auto root = LoadTemplate(TemplatePath(code));
        EXPECT_EQ(root->name, "Doll" + std::to_string(code));

        Node* puppet = root->Find("PuppetMaster");
        ASSERT_TRUE(puppet);
        const json* pm = puppet->Component("PuppetMaster");
        ASSERT_TRUE(pm);
        // Collected here and used below to check that each skin part hangs on a bone that some
        // muscle drives.
        std::vector<std::string> jointNames;
        for (const json& m : (*pm)["muscles"]) {
            Node* joint = root->Find(m["joint"]);
            Node* target = root->Find(m["target"]);
            ASSERT_TRUE(joint && target) << m.dump();
            EXPECT_TRUE(joint->Component("Rigidbody"));
            // Equal names are what lets the skin part check below compare a part's parent in the
            // animated body with names taken from the puppet's joints.
            EXPECT_EQ(joint->name, target->name);
            // A joint without a ConfigurableJoint is accepted; one that has it must connect to a
            // node with a Rigidbody.
            if (const json* cj = joint->Component("ConfigurableJoint")) {
                Node* connected = root->Find((*cj)["connectedBody"]);
                ASSERT_TRUE(connected);
                EXPECT_TRUE(connected->Component("Rigidbody"));
            }
            jointNames.push_back(joint->name);
        }

        Node* doll = root->Find("doll");
        ASSERT_TRUE(doll);
        const json* animator = doll->Component("Animator");
        ASSERT_TRUE(animator);
        // The controller is named without its extension and lives in the source assets, not in the
        // build folder that holds the template.
        EXPECT_TRUE(fs::is_regular_file(fs::path(POPDOLL_SOURCE_DIR) / "assets" /
                                        ((*animator)["controller"].get<std::string>() + ".json")));
        EXPECT_TRUE(doll->Component("AnimCallBack"));
        const json* body = doll->Component("BodyProxy");
        ASSERT_TRUE(body);
        // A set of nodes, so a part listed twice in the skin list makes the count of 14 below
        // fail.
        std::set<Node*> parts;
        int legsLeft = 0, legsRight = 0, spines = 0;
        for (const json& path : (*body)["skinList"]) {
            Node* part = root->Find(path);
            ASSERT_TRUE(part) << path;
            parts.insert(part);
            const std::string& name = part->name;
            EXPECT_TRUE(Contains(name, "Link")) << name;
            // The part's parent is the bone its muscle moves: some muscle's joint has that name.
            EXPECT_NE(std::find(jointNames.begin(), jointNames.end(), part->parent->name), jointNames.end()) << name;
            const json* link = part->Component("LinkProxy");
            ASSERT_TRUE(link) << name;
            for (const json& dep : (*link)["linkList"]) {
                Node* d = root->Find(dep);
                ASSERT_TRUE(d) << dep;
                EXPECT_TRUE(d->Component("LinkProxy"));
            }
            const bool leg = Contains(name, "Leg") || Contains(name, "Foot");
            // Spine is tested first, so a spine part is never counted as a leg; its name must also
            // stay clear of "Leg" and "Foot", or it would pass for one.
            if (Contains(name, "spine")) {
                ++spines;
                EXPECT_FALSE(leg) << name;
            } else if (leg) {
                // Any leg part without "left" in its name counts as right, so a misspelt side
                // shows up as a wrong count on both sides.
                ++(Contains(name, "left") ? legsLeft : legsRight);
                EXPECT_EQ(Contains(name, "left"), Contains(part->parent->name, "left")) << name;
            }
            // Balls first, then bones; balls are triggers on Skin tagged Ball.
            bool inBones = false;
            int balls = 0;
            for (const auto& child : part->children) {
                if (!IsBall(*child)) {
                    inBones = true;
                    continue;
                }
                // With the balls first, their child indices run from 0 without holes, and adding
                // bones to a part doesn't shift any ball's key.
                EXPECT_FALSE(inBones) << name << " ball after a bone";
                ++balls;
                EXPECT_EQ(child->data.value("tag", ""), "Ball");
                EXPECT_EQ(child->data.value("layer", ""), "Skin");
                const json* sc = child->Component("SphereCollider");
                ASSERT_TRUE(sc);
                EXPECT_TRUE((*sc)["isTrigger"].get<bool>());
                EXPECT_TRUE(child->Component("MeshRenderer"));
            }
            EXPECT_GE(balls, 20) << name;
        }
        EXPECT_EQ(parts.size(), 14u);
        EXPECT_EQ(legsLeft, 3);
        EXPECT_EQ(legsRight, 3);
        EXPECT_EQ(spines, 2);
    }
}

TEST_F(DollsTest, BallCountsAndRadiiAreInRange) {
    for (const int code : codes) {
        SCOPED_TRACE(code);
        auto root = LoadTemplate(TemplatePath(code));
        const auto balls = BallsByKey(*root);
        const std::size_t count = balls.size();
        // Start values outside the allowed range on the far side, so the first ball replaces both.
        // A doll with no balls is caught by the count check.
        double minR = 1, maxR = 0;
        for (const auto& [key, ball] : balls) {
            minR = std::min(minR, Radius(*ball));
            maxR = std::max(maxR, Radius(*ball));
        }
        EXPECT_GE(count, 600u);
        EXPECT_LE(count, assetgen::IsBossCode(code) ? 3000u : 2000u);
        // In the template's terms these limits are scales from 0.05 to 0.1.
        EXPECT_GE(minR, 0.025);
        EXPECT_LE(maxR, 0.05);
    }
}

// Keys match the template's child indices, rings name real balls, and each ring holds exactly the
// balls in its reach (checked against all pairs).
TEST_F(DollsTest, DataKeysMatchTheBallsAndRingsHoldExactlyTheBallsInReach) {
    for (const int code : codes) {
        SCOPED_TRACE(code);
        auto root = LoadTemplate(TemplatePath(code));
        auto balls = BallsByKey(*root);
        std::string error;
        const std::vector<KeyRings> data = ReadDollData(DataPath(code), &error);
        // Stops before the comparisons, as a failed decode gives an empty list that would only
        // show up as a wrong count at the end.
        ASSERT_TRUE(error.empty()) << error;
        std::set<std::string> keys;
        for (const KeyRings& r : data) {
            const std::string& key = r.key;
            // Unique keys here, each one a real ball on the next line, and equal counts at the end
            // together prove that records and balls match one to one.
            EXPECT_TRUE(keys.insert(key).second) << "repeated " << key;
            EXPECT_TRUE(balls.count(key)) << key;
            const std::set<std::string>& near1 = r.near1;
            const std::set<std::string>& near2 = r.near2;
            EXPECT_FALSE(near1.empty()) << key;
            EXPECT_FALSE(near1.count(key) || near2.count(key)) << key;
            // The rings must not overlap: a ball in the first ring may not be in the second as
            // well.
            for (const auto& k : near1) EXPECT_TRUE(balls.count(k) && !near2.count(k)) << key << " -> " << k;
            for (const auto& k : near2) EXPECT_TRUE(balls.count(k)) << key << " -> " << k;
            // One ball in 97 is checked against all pairs (positions and radii are rounded in the files,
            // hence the small tolerance at the ring edges).
            if (balls.count(key) && std::hash<std::string>()(key) % 97 == 0) {
                // The count test above is also what makes this lookup right: on a missing key the
                // operator would insert a null ball and spoil the size comparison at the end.
                // Picking by hash spreads the sample over the parts, and at 2000 balls it means
                // about 21 full scans, not 2000.
                const Node* a = balls[key];
                for (const auto& [other, b] : balls) {
                    if (other == key) continue;
                    const double s =
                        0.5 * (assetgen::NeighbourSpacing(Radius(*a)) + assetgen::NeighbourSpacing(Radius(*b)));
                    // Distance in units of the two balls' average spacing, so the result is the
                    // same from either side. With spacings of 0.04 and 0.06, a distance of 0.10
                    // gives 2.0.
                    const double d = glm::length(a->position - b->position) / s;
                    // A ball within 0.01 of a ring edge matches none of the three branches and is
                    // left unchecked, because rounding in the files may put it on either side.
                    if (d < assetgen::kFirstRing - 0.01) {
                        EXPECT_TRUE(near1.count(other)) << key << " misses " << other;
                    } else if (d > assetgen::kFirstRing + 0.01 && d < assetgen::kSecondRing - 0.01) {
                        EXPECT_TRUE(near2.count(other)) << key << " misses " << other;
                    } else if (d > assetgen::kSecondRing + 0.01) {
                        EXPECT_FALSE(near1.count(other) || near2.count(other)) << key << " too far " << other;
                    }
                }
            }
        }
        EXPECT_EQ(keys.size(), balls.size());
    }
}

// No gaps: random points of the body's surface all lie inside some ball.
TEST_F(DollsTest, BallsCoverTheWholeSurface) {
    // A sample of codes, tested on the model built in memory, so the positions and radii here are
    // not the rounded ones of the files.
    for (const int code : {1001, 13005, 15001, 26003}) {
        SCOPED_TRACE(code);
        const assetgen::DollModel model = assetgen::BuildDollModel(code);
        const assetgen::BodyField field(model.design.shapes, model.design.blend);
        dvec3 lo, hi;
        field.Bounds(lo, hi);
        // Seeded by the code, so a failure comes back with the same points on the next run.
        assetgen::Rng rng(static_cast<std::uint64_t>(code));
        int tested = 0, uncovered = 0;
        while (tested < 3000) {
            const dvec3 p(rng.Range(lo.x, hi.x), rng.Range(lo.y, hi.y), rng.Range(lo.z, hi.z));
            // Drops points far from the surface before projecting. Only points that pass both
            // filters are counted, so the loop runs until 3000 real surface points were tested,
            // however many draws that takes.
            if (std::abs(field.Distance(p)) > 0.05) continue;
            const dvec3 s = field.Project(p);
            // Projection may end a little off the surface; such a point would test the wrong place
            // and is drawn again.
            if (std::abs(field.Distance(s)) > 1e-4) continue;
            ++tested;
            bool inside = false;
            for (const auto& part : model.parts)
                for (const auto& b : part)
                    if (glm::length(b.position - s) < b.radius) inside = true;
            uncovered += !inside;
        }
        EXPECT_EQ(uncovered, 0);
    }
}

TEST_F(DollsTest, PicturesAtlasHasAFilledSpriteForEveryCode) {
    const json index = ReadJson(dir / "Atlas/Dolls.json");
    const assetgen::RgbaImage atlas = assetgen::ReadPng(dir / "Atlas/Dolls.png");
    std::map<std::string, json> sprites;
    for (const json& s : index["sprites"]) sprites[s["name"]] = s;
    // Together with the lookup for each code below, this leaves no room for sprites that belong to
    // no code.
    EXPECT_EQ(sprites.size(), codes.size());
    std::set<std::uint64_t> looks;
    for (const int code : codes) {
        const auto it = sprites.find("Doll" + std::to_string(code));
        ASSERT_NE(it, sprites.end()) << code;
        const json& s = it->second;
        const int x = s["x"], y = s["y"], w = s["w"], h = s["h"];
        EXPECT_EQ(w, assetgen::kDollPictureSize);
        EXPECT_EQ(h, assetgen::kDollPictureSize);
        // These two are fatal because the pixel loop below reads the whole rectangle and must stay
        // inside the atlas.
        ASSERT_LE(x + w, atlas.width);
        ASSERT_LE(y + h, atlas.height);
        int opaque = 0;
        // Mixes every colour and alpha byte in order, so moved pixels change the result too. The
        // unsigned product wraps, which is intended.
        std::uint64_t hash = 1469598103934665603ull;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px) {
                const std::uint8_t* p = atlas.At(px, py);
                // Counts nearly solid pixels by their alpha, leaving out faint edge pixels.
                opaque += p[3] > 200;
                for (int c = 0; c < 4; ++c) hash = (hash ^ p[c]) * 1099511628211ull;
            }
        // A doll fills a good share of its picture but is not a solid square.
        EXPECT_GT(opaque, w * h / 12) << code;
        EXPECT_LT(opaque, w * h / 2) << code;
        looks.insert(hash);
    }
    // Two dolls with the same pixels would share a hash and make the set smaller than the code
    // list.
    EXPECT_EQ(looks.size(), codes.size());
}

TEST_F(DollsTest, PreviewIsTheSameDollOnTheUiLayerWithoutPhysics) {
    // Goes through the 13 reward codes 3001, 6001 and so on up to 39001.
    for (int level = 3; level <= 39; level += 3) {
        const int code = level * 1000 + 1;
        SCOPED_TRACE(code);
        const json preview = ReadJson(PreviewPath(code));
        EXPECT_EQ(preview.value("name", ""), "UIDoll" + std::to_string(code));
        EXPECT_EQ(preview.value("layer", ""), "UI");
        auto root = LoadTemplate(PreviewPath(code));
        auto battle = LoadTemplate(TemplatePath(code));
        std::size_t previewBalls = 0;
        // A std::function rather than auto, since the lambda calls itself by name.
        std::function<void(const Node&)> walk = [&](const Node& n) {
            if (n.Component("MeshRenderer")) {
                ++previewBalls;
                EXPECT_EQ(n.data.value("layer", ""), "UI");
            }
            for (const char* physics : {"SphereCollider", "CapsuleCollider", "Rigidbody", "PuppetMaster", "LinkProxy"})
                EXPECT_FALSE(n.Component(physics)) << n.name << " has " << physics;
            for (const auto& c : n.children) walk(*c);
        };
        walk(*root);
        // Rendered nodes stand for balls here, so a bone with a MeshRenderer in the preview would
        // break the comparison as well.
        EXPECT_EQ(previewBalls, BallsByKey(*battle).size());
    }
}

// The controllers load in the engine's format, death ends with DeathOver, and every curve of every
// clip names a bone that the dolls have.
TEST_F(DollsTest, AnimationAssetsFitTheSkeleton) {
    engine::RegisterAnimAssets();
    // Points the resource system at the source assets, the same folder the controller files are
    // read from below.
    engine::Resources::SetRoot(fs::path(POPDOLL_SOURCE_DIR) / "assets");
    auto doll = LoadTemplate(TemplatePath(1001));
    Node* body = doll->Find("doll");
    ASSERT_TRUE(body);
    for (const char* name : {"Anim/Doll/DollController", "Anim/Doll/BossController"}) {
        SCOPED_TRACE(name);
        const fs::path file = fs::path(POPDOLL_SOURCE_DIR) / "assets" / (std::string(name) + ".json");
        const auto controller = engine::AnimatorController::FromJson(ReadJson(file), name, file.string());
        ASSERT_TRUE(controller);
        const int idle = controller->FindParameter("Idle"), death = controller->FindParameter("Death");
        // The lookups give an index, and it must be checked before it is used on the parameter
        // list.
        ASSERT_GE(idle, 0);
        ASSERT_GE(death, 0);
        EXPECT_EQ(controller->parameters[idle].type, engine::ParameterType::Trigger);
        EXPECT_EQ(controller->parameters[death].type, engine::ParameterType::Bool);
        EXPECT_EQ(controller->states[controller->defaultState].name, "Idle");
        const int deathState = controller->FindState("Death");
        ASSERT_GE(deathState, 0);
        for (const auto& state : controller->states) {
            ASSERT_TRUE(state.clip) << state.name;
            // Curve paths are relative to the "doll" node, not to the template's root, so the
            // search starts at body. One doll, 1001, stands for the skeleton of all of them.
            for (const auto& curve : state.clip->curves) EXPECT_TRUE(body->Find(curve.path)) << curve.path;
        }
        const auto& clip = *controller->states[deathState].clip;
        EXPECT_FALSE(clip.loop);
        ASSERT_FALSE(clip.events.empty());
        EXPECT_EQ(clip.events.back().function, "CallBack");
        EXPECT_EQ(clip.events.back().argument, "DeathOver");
        // The last event in the list must sit at the very end of the clip, so DeathOver is not
        // reported while the death animation still has frames to play.
        EXPECT_FLOAT_EQ(clip.events.back().time, clip.length);
        EXPECT_TRUE(controller->states[controller->FindState("Idle")].clip->loop);
    }
}

// A second run (on one thread) gives the bytes the build wrote, and a picture renders the same twice.
TEST_F(DollsTest, OutputIsDeterministic) {
    // The process id keeps test runs at the same time out of each other's folder; the removal
    // below clears anything left by an earlier run.
    const fs::path again = fs::path(testing::TempDir()) / ("popdoll_dolls_again_" + std::to_string(getpid()));
    fs::remove_all(again);
    // Covers a normal stage, a boss, a reward level with its preview, and a late level.
    const std::vector<int> some = {1001, 2005, 3001, 38004};
    assetgen::WriteDolls(again, some, 1);
    for (const int code : some) {
        SCOPED_TRACE(code);
        const std::string name = "Doll" + std::to_string(code) + ".json";
        EXPECT_EQ(ReadText(again / "Prefab/Role" / name), ReadText(TemplatePath(code)));
        EXPECT_EQ(ReadText(again / "Level" / ("Doll" + std::to_string(code) + ".bytes")), ReadText(DataPath(code)));
        if (assetgen::IsRewardCode(code)) {
            EXPECT_EQ(ReadText(again / "Prefab/UIRole" / ("UI" + name)), ReadText(PreviewPath(code)));
        }
    }
    // The checks above don't stop the test on a mismatch, so the folder is removed then too.
    fs::remove_all(again);
    const assetgen::DollModel m = assetgen::BuildDollModel(4002);
    // Compares two renders of one model in memory; the atlas the build wrote is not part of this
    // check.
    EXPECT_EQ(assetgen::RenderDollPicture(m, 64, 2.2).pixels, assetgen::RenderDollPicture(m, 64, 2.2).pixels);
}

}  // namespace
