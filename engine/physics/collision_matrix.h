// The layer-collision matrix: which layers' objects collide with each other and touch each
// other's triggers. Layer names and numbers are the scene's (engine/scene/layers.h); the matrix
// is symmetric and starts from the engine's defaults (see ResetToDefaults).
#pragma once

#include <cstdint>

namespace engine {

class CollisionMatrix {
public:
    static constexpr int kLayers = 32;

    /// The one matrix of the game.
    static CollisionMatrix& Instance();

    /// Every pair collides except those the doll and the aiming surfaces keep apart (see .cpp).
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
    std::uint32_t masks_[kLayers] = {};
    std::uint32_t revision_ = 0;
};

}  // namespace engine
