/*
 * Keeps one 32-bit mask per layer and writes each pair into both masks, so a single lookup answers
 * for either order.
 */
#include "engine/physics/collision_matrix.h"

#include <utility>

namespace engine {

CollisionMatrix& CollisionMatrix::Instance() {
    static CollisionMatrix matrix;
    return matrix;
}

CollisionMatrix::CollisionMatrix() {
    ResetToDefaults();
}

void CollisionMatrix::RegisterDefaults(Rules rules) {
    rules_ = std::move(rules);
    ResetToDefaults();
}

void CollisionMatrix::ResetToDefaults() {
    for (std::uint32_t& mask : masks_) mask = ~0u;
    // The rules run on the freshly filled masks and may call SetCollides, so revision_ can rise by
    // more than one per reset. In the constructor rules_ is still empty and is skipped.
    if (rules_) rules_(*this);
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
