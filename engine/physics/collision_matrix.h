// The layer-collision matrix: which layers' objects collide with each other and touch each
// other's triggers. Layer names and numbers are the scene's (engine/scene/layers.h); the matrix
// is symmetric. Its defaults are every pair colliding, then the rules a game registers for its
// own layers (RegisterDefaults); ResetToDefaults returns to them.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class CollisionMatrix {
public:
    static constexpr int kLayers = 32;

    /// The one matrix of the game.
    static CollisionMatrix& Instance();

    /// The game's rules over "every pair collides": they set the pairs its layers keep apart.
    /// They replace any registered before and apply at once.
    using Rules = std::function<void(CollisionMatrix&)>;
    void RegisterDefaults(Rules rules);
    /// Every pair collides, then the registered rules apply.
    void ResetToDefaults();

    /// Whether objects on layers a and b collide and touch triggers. Layers outside 0..31 never do.
    bool Collides(int a, int b) const;
    /// Sets (a, b) and (b, a) together.
    void SetCollides(int a, int b, bool collide);
    /// Bit n set when the layer collides with layer n.
    std::uint32_t Mask(int layer) const;

    /// Bumped by every change, so the physics world knows to file its objects again.
    std::uint32_t revision() const { return revision_; }

private:
    CollisionMatrix();
    Rules rules_;
    std::uint32_t masks_[kLayers] = {};
    std::uint32_t revision_ = 0;
};

}  // namespace engine
