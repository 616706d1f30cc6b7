// Layer names and numbers, one table for the whole game (templates name layers, physics masks
// by number). The collision matrix between layers lives in engine/physics.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int Default = 0;
    static constexpr int UI = 5;
    static constexpr int Skin = 8;     ///< the doll's balls
    static constexpr int HitBall = 9;  ///< balls knocked off, still flying
    static constexpr int Click = 10;   ///< the aiming backdrop behind the doll
    static constexpr int Check = 11;   ///< the spear marker's surface
    static constexpr int Player = 12;
    static constexpr int Ragdoll = 13;  ///< the puppet's bodies
    static constexpr int Weapon = 14;
    static constexpr int Floor = 15;
    static constexpr int kCount = 32;

    /// Layer number of a name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// Name of a layer number, or "" when it has none.
    static std::string LayerToName(int layer);
    /// Bit mask of the named layers (unknown names add nothing).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t Bit(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
    static constexpr std::uint32_t Everything = 0xFFFFFFFFu;
};

}  // namespace engine
