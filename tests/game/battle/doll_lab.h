// A small made-to-measure doll for the battle tests: parts with a few balls each, their bones,
// links and neighbour rings written as the doll template and doll data of level code 1001 into a
// resources folder of its own, then built by the doll manager exactly as a stage's doll is.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/doll_info.h"
#include "game/core/send.h"
#include "tests/game/support/game_harness.h"

struct LabPart {
    std::string bone;  ///< the bone (and muscle joint) the part hangs from
    std::string name;  ///< the part object's name
    int balls = 4;
    std::vector<int> links;           ///< dependent parts, by index
    engine::Vector3 at{0, 1, 3.35f};  ///< the bone's world position
    int bones = 1;                    ///< "bone_" children after the balls
};

struct LabSpec {
    std::vector<LabPart> parts;
    /// The two rings of ball (part, index); by default the balls next to it in its part.
    std::function<std::pair<std::vector<std::string>, std::vector<std::string>>(int part, int index)> rings;
    std::set<std::string> missingKeys;  ///< ball keys left out of the doll data
    bool pinned = true;                 ///< false: the ragdoll bodies float free, without gravity
    bool floor = true;                  ///< a floor box on layer Floor with its top at y = 0
};

class DollLab {
public:
    explicit DollLab(LabSpec spec, GameHarness::Options options = {});

    DollInfo& doll();
    BallRootProxy& part(int index);
    MiniBallProxy& ball(int part, int index);
    /// A hit as a weapon posts it: BulletHit with the ball's object and the radius, then HitComplete.
    void Hit(int part, int index, float r = 0);
    /// How often each message went out since the lab was built.
    int Count(SendType type) const;

    GameHarness& game() { return *game_; }

private:
    void Write(const LabSpec& spec) const;

    std::string dir_;
    std::unique_ptr<GameHarness> game_;
    std::map<SendType, int> counts_;
};
