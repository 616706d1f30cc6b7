#include "engine/physics/collision_matrix.h"

#include "engine/scene/layers.h"

namespace engine {

CollisionMatrix& CollisionMatrix::Instance() {
    static CollisionMatrix matrix;
    return matrix;
}

CollisionMatrix::CollisionMatrix() {
    ResetToDefaults();
}

void CollisionMatrix::ResetToDefaults() {
    for (std::uint32_t& mask : masks_) mask = ~0u;
    // A doll's balls only meet weapons, projectiles and streams: not each other, not the ragdoll
    // inside them, not the floor or the aiming surfaces. Thousands of balls make any such pair
    // expensive.
    for (int other : {LayerMask::Skin, LayerMask::Ragdoll, LayerMask::Floor, LayerMask::Click, LayerMask::Check})
        SetCollides(LayerMask::Skin, other, false);
    // The aiming surfaces and the UI only answer ray casts; a knocked-off ball is out of play.
    for (int apart : {LayerMask::Click, LayerMask::Check, LayerMask::UI, LayerMask::HitBall})
        for (int other = 0; other < kLayers; ++other) SetCollides(apart, other, false);
    ++revision_;
}

bool CollisionMatrix::Collides(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (masks_[a] >> b) & 1u;
}

void CollisionMatrix::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
    if (collide) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
    ++revision_;
}

std::uint32_t CollisionMatrix::Mask(int layer) const {
    if (layer < 0 || layer >= kLayers) return 0;
    return masks_[layer];
}

}  // namespace engine
