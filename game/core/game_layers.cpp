#include "game/core/game_layers.h"

#include <utility>

#include "engine/physics/collision_matrix.h"
#include "engine/scene/layers.h"

void RegisterGameLayers() {
    using engine::LayerMask;
    for (const auto& [number, name] : {std::pair{GameLayer::Skin, "Skin"},
                                       {GameLayer::HitBall, "HitBall"},
                                       {GameLayer::Click, "Click"},
                                       {GameLayer::Check, "Check"},
                                       {GameLayer::Player, "Player"},
                                       {GameLayer::Ragdoll, "Ragdoll"},
                                       {GameLayer::Weapon, "Weapon"},
                                       {GameLayer::Floor, "Floor"}})
        LayerMask::Name(number, name);
    engine::CollisionMatrix::Instance().RegisterDefaults([](engine::CollisionMatrix& matrix) {
        // A doll's balls only meet weapons, projectiles and streams: not each other, not the
        // ragdoll inside them, not the floor or the aiming surfaces. Thousands of balls make any
        // such pair expensive.
        for (int other : {GameLayer::Skin, GameLayer::Ragdoll, GameLayer::Floor, GameLayer::Click, GameLayer::Check})
            matrix.SetCollides(GameLayer::Skin, other, false);
        // The aiming surfaces and the UI only answer ray casts; a knocked-off ball is out of play.
        for (int apart : {GameLayer::Click, GameLayer::Check, LayerMask::UI, GameLayer::HitBall})
            for (int other = 0; other < engine::CollisionMatrix::kLayers; ++other)
                matrix.SetCollides(apart, other, false);
    });
}
