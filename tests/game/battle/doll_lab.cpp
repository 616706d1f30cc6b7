/*
 * Turns a spec into two JSON files, a doll template and its neighbour records, and starts a game
 * that reads its assets from their folder. The constructor's order matters: the files exist before
 * the harness starts, and the message counters are registered before the managers, so they also
 * see what the build itself sends. Afterwards the accessors go through the doll manager's current
 * doll, and hits travel as messages, the same way the rest of the game reports them.
 */
#include "tests/game/battle/doll_lab.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/format.h"
#include "engine/physics/collider.h"
#include "game/app/game_components.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_mgr.h"
#include "game/battle/role_data_mgr.h"
#include "game/core/game_layers.h"
#include "game/core/object_pool.h"
#include "game/levels/level_mgr.h"

namespace {

using json = nlohmann::json;

json Vec(const engine::Vector3& v) {
    return json::array({v.x, v.y, v.z});
}

// The process id keeps test processes running side by side apart, the serial keeps labs within one
// process apart. Leftovers under the same name are deleted; the folder itself is only created
// later, by Write.
std::string NewDir() {
    static int serial = 0;
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("popdoll_lab_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::remove_all(dir);
    return dir.string();
}

}  // namespace

DollLab::DollLab(LabSpec spec, GameHarness::Options options) : dir_(NewDir()) {
    Write(spec);
    options.assets = dir_;
    game_ = std::make_unique<GameHarness>(options);
    RegisterGameComponents();
    // Each handler adds to this lab's own counts through the captured pointer, so a lab must stay
    // where it was constructed. A message type has to be listed here to be counted.
    for (const SendType type : {SendType::DisconnectMuscle, SendType::HitPart, SendType::GameWin, SendType::AddLevel,
                                SendType::LevelFillChange, SendType::StartContinuousHaptic, SendType::ClearDollData,
                                SendType::ClearComplete, SendType::LevelCreateComplete})
        Send::RegisterMsg(type,
                          {this, static_cast<std::uintptr_t>(type), [this, type](const MsgArgs&) { ++counts_[type]; }});
    ObjectPool::Instance().Init();
    BattleMgr::Instance().Init();
    RoleDataMgr::Instance().Init();
    DollMgr::Instance().Init();
    if (spec.floor) {
        engine::GameObject* floor = engine::GameObject::Create("floor");
        floor->SetLayer(GameLayer::Floor);
        // Centre height -0.1 and thickness 0.2 put the top at 0; centre depth 3.35 and size 6.7
        // make the floor run from z = 0 to 6.7.
        floor->transform()->SetPosition({0, -0.1f, 3.35f});
        floor->AddComponent<engine::BoxCollider>().SetSize({6, 0.2f, 6.7f});
    }
    // Level code 1001: the first stage of layout level 1.
    LevelMgr::Instance().SetCurCreateLevel(1);
    Send::SendMsg(SendType::LevelCreateComplete, {1, 1, 0, true});
    BattleMgr::Instance().StartBattle();
    game_->Frame();
}

DollInfo& DollLab::doll() {
    DollInfo* doll = DollMgr::Instance().curDollInfo;
    EXPECT_TRUE(doll) << "the lab doll was not built";
    return *doll;
}

BallRootProxy& DollLab::part(int index) {
    return *doll().ballRootProxyList.at(static_cast<std::size_t>(index)).Get();
}

// A ball that its part's set-up did not reach is not in the dictionary: with key 0_3 left out,
// balls 3 to 5 of a six-ball part are absent.
MiniBallProxy& DollLab::ball(int p, int index) {
    MiniBallProxy* ball = doll().miniBallDic.at(MakeBallKey(p, index));
    return *ball;
}

// Handling is done by the time this returns, so tests read the result straight away. In a plain
// chain, radius 0 takes ball 30 alone, radius 0.1 takes 28 to 32.
void DollLab::Hit(int p, int index, float r) {
    Send::SendMsg(SendType::BulletHit, {ball(p, index).gameObject(), r});
    Send::SendMsg(SendType::HitComplete);
}

// Gives 0 both for a counted type that has not been sent and for a type the constructor does not
// register.
int DollLab::Count(SendType type) const {
    const auto it = counts_.find(type);
    return it == counts_.end() ? 0 : it->second;
}

void DollLab::Write(const LabSpec& spec) const {
    // Bones in a chain of parents; the template places each bone relative to its parent.
    std::map<std::string, json> boneNodes;
    // The node map sorts by bone name, so this list keeps the order of the spec. Each part needs a
    // bone of its own: a second part on the same bone would replace the first one's node.
    std::vector<std::string> order;
    // Explicit empty arrays are written as [] when nothing is added; a default json value would be
    // written as null.
    json skinList = json::array(), muscles = json::array(), bodies = json::array(), records = json::array();
    std::map<std::string, std::string> bonePath;
    for (std::size_t p = 0; p < spec.parts.size(); ++p) {
        const LabPart& part = spec.parts[p];
        bonePath[part.bone] = "doll/Root/" + part.bone;
        skinList.push_back(bonePath[part.bone] + "/" + part.name);
        json balls = json::array();
        for (int i = 0; i < part.balls; ++i) {
            // Radius 0.5 at scale 0.05 gives a ball 0.05 wide; at a spacing of 0.06 neighbours
            // stay 0.01 apart.
            balls.push_back(
                {{"name", std::to_string(i)},
                 {"tag", "Ball"},
                 {"layer", "Skin"},
                 {"transform", {{"position", Vec({0.06f * static_cast<float>(i), 0, -0.05f})}, {"scale", 0.05}}},
                 {"components", json::array({json{{"type", "SphereCollider"}, {"radius", 0.5}, {"isTrigger", true}},
                                             json{{"type", "MeshRenderer"}, {"mesh", "Sphere"}}})}});
            const std::string key = engine::Format("{0}_{1}", p, i);
            // The ball itself is already in the template; just its record is left out. Its
            // neighbours' default rings still name the key.
            if (spec.missingKeys.count(key)) continue;
            std::vector<std::string> near1, near2;
            if (spec.rings) {
                std::tie(near1, near2) = spec.rings(static_cast<int>(p), i);
            } else {
                // In a four-ball part, ball 0 gets only 0_1 and ball 2 gets 0_1 and 0_3; the
                // second ring stays empty.
                if (i > 0) near1.push_back(engine::Format("{0}_{1}", p, i - 1));
                if (i + 1 < part.balls) near1.push_back(engine::Format("{0}_{1}", p, i + 1));
            }
            records.push_back({{"ballKey", key}, {"near1StrList", near1}, {"near2StrList", near2}});
        }
        for (int b = 0; b < part.bones; ++b)
            balls.push_back({{"name", "bone_" + std::to_string(b)},
                             {"layer", "Player"},
                             {"transform", {{"position", Vec({0, -0.05f, 0})}}},
                             {"components", json::array({json{{"type", "CapsuleCollider"},
                                                              {"radius", 0.02},
                                                              {"height", 0.12},
                                                              {"direction", 1},
                                                              {"enabled", false}}})}});
        json links = json::array();
        for (int l : part.links) {
            // Read from the spec, not from bonePath, which so far holds only the parts up to this
            // one, so a link may point to a later part. An index out of range throws.
            const LabPart& dependent = spec.parts.at(static_cast<std::size_t>(l));
            links.push_back("doll/Root/" + dependent.bone + "/" + dependent.name);
        }
        boneNodes[part.bone] = {
            {"name", part.bone},
            {"transform", {{"position", Vec(part.at)}}},
            {"children",
             json::array(
                 {json{{"name", part.name},
                       {"components", json::array({json{{"type", "LinkProxy"}, {"maxTime", 1}, {"linkList", links}},
                                                   json{{"type", "BallRootProxy"}}})},
                       {"children", balls}}})}};
        order.push_back(part.bone);
        muscles.push_back({{"joint", "PuppetMaster/" + part.bone}, {"target", bonePath[part.bone]}});
        bodies.push_back(
            {{"name", part.bone},
             {"layer", "Ragdoll"},
             {"transform", {{"position", Vec(part.at)}}},
             {"components", json::array({json{{"type", "Rigidbody"}, {"mass", 2}, {"useGravity", spec.pinned}},
                                         json{{"type", "BoxCollider"}, {"size", Vec({0.1f, 0.1f, 0.1f})}}})}});
    }
    json rootChildren = json::array();
    for (const std::string& bone : order) rootChildren.push_back(boneNodes[bone]);
    // Unpinned, both weights are 0 and the bodies have no gravity, so a body's speed shows nothing
    // but the pushes on it.
    const float weight = spec.pinned ? 1.0f : 0.0f;
    const json doll = {
        {"name", "Doll1001"},
        {"children",
         json::array({json{{"name", "PuppetMaster"},
                           {"components", json::array({json{{"type", "PuppetMaster"},
                                                            {"pinWeight", weight},
                                                            {"muscleWeight", weight},
                                                            {"muscles", muscles}}})},
                           {"children", bodies}},
                      json{{"name", "doll"},
                           {"components", json::array({json{{"type", "BodyProxy"}, {"skinList", skinList}},
                                                       json{{"type", "AnimCallBack"}}})},
                           {"children", json::array({json{{"name", "Root"}, {"children", rootChildren}}})}}})}};
    std::filesystem::create_directories(std::filesystem::path(dir_) / "Prefab/Role");
    std::filesystem::create_directories(std::filesystem::path(dir_) / "Level");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the harness can read it.
    std::ofstream(std::filesystem::path(dir_) / "Prefab/Role/Doll1001.json") << doll.dump();
    std::ofstream(std::filesystem::path(dir_) / "Level/Doll1001.json") << json{{"target", records}}.dump();
}
