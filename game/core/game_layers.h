// The game's layers: their numbers (physics and cameras mask by number), their names (templates
// name layers) and which of them meet. RegisterGameLayers hands both tables to the engine; start-up
// calls it before any template is read.
#pragma once

class GameLayer {
public:
    static constexpr int Skin = 8;     ///< the doll's balls
    static constexpr int HitBall = 9;  ///< balls knocked off, still flying
    static constexpr int Click = 10;   ///< the aiming backdrop behind the doll
    static constexpr int Check = 11;   ///< the spear marker's surface
    static constexpr int Player = 12;
    static constexpr int Ragdoll = 13;  ///< the puppet's bodies
    static constexpr int Weapon = 14;
    static constexpr int Floor = 15;
};

/// Names the layers above and registers the pairs they keep apart as the collision matrix's
/// defaults (the matrix returns to them at once, and whenever physics is reset).
void RegisterGameLayers();
