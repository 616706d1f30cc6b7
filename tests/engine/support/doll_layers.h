// The layers the engine's tests build their scenes on. The engine names only Default and UI and
// lets every pair collide; a game names its own layers and the pairs they keep apart. These tests
// stand in for a game of ball dolls (the skin's balls, the ragdoll inside, weapons, a floor and
// aiming surfaces), with the rules such a game keeps.
#pragma once

#include <utility>

#include "engine/physics/collision_matrix.h"
#include "engine/scene/layers.h"

namespace engine_test {

struct DollLayers {
    static constexpr int Skin = 8;
    static constexpr int HitBall = 9;
    static constexpr int Click = 10;
    static constexpr int Check = 11;
    static constexpr int Player = 12;
    static constexpr int Ragdoll = 13;
    static constexpr int Weapon = 14;
    static constexpr int Floor = 15;

    /// Names the layers (enough for templates and masks; tests without physics stop here).
    static void Name() {
        for (const auto& [number, name] : {std::pair{Skin, "Skin"},
                                           {HitBall, "HitBall"},
                                           {Click, "Click"},
                                           {Check, "Check"},
                                           {Player, "Player"},
                                           {Ragdoll, "Ragdoll"},
                                           {Weapon, "Weapon"},
                                           {Floor, "Floor"}})
            engine::LayerMask::Name(number, name);
    }
    /// Names the layers and registers their rules as the collision matrix's defaults.
    static void Register() {
        using engine::LayerMask;
        Name();
        engine::CollisionMatrix::Instance().RegisterDefaults([](engine::CollisionMatrix& matrix) {
            // Balls meet only weapons; the aiming surfaces, the UI and knocked-off balls meet nothing.
            for (int other : {Skin, Ragdoll, Floor, Click, Check}) matrix.SetCollides(Skin, other, false);
            for (int apart : {Click, Check, LayerMask::UI, HitBall})
                for (int other = 0; other < engine::CollisionMatrix::kLayers; ++other)
                    matrix.SetCollides(apart, other, false);
        });
    }
};

}  // namespace engine_test
