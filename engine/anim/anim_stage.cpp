// The animation stage of the frame, shared by the animators and the puppet.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/anim/anim_local.h"
#include "engine/scene/scene.h"

namespace engine::anim_detail {
namespace {

constexpr std::size_t kMaxPasses = 8;

struct Stage {
    std::vector<std::pair<AnimationPass, void (*)()>> passes;  ///< sorted by pass order
    int hook = 0;
};

Stage& S() {
    static Stage s;
    return s;
}

}  // namespace

void AddAnimationPass(AnimationPass order, void (*pass)()) {
    Stage& s = S();
    if (std::any_of(s.passes.begin(), s.passes.end(), [&](const auto& p) { return p.second == pass; })) return;
    s.passes.emplace_back(order, pass);
    std::stable_sort(s.passes.begin(), s.passes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (s.hook == 0) {
        s.hook = Scene::Current().AddStageHook(FrameStage::Animation, "animation", [] {
            // A copy on the stack (there are only a few passes): a pass may add another.
            std::array<void (*)(), kMaxPasses> run{};
            const std::size_t count = std::min(S().passes.size(), run.size());
            for (std::size_t i = 0; i < count; ++i) run[i] = S().passes[i].second;
            for (std::size_t i = 0; i < count; ++i) run[i]();
        });
    }
}

}  // namespace engine::anim_detail
