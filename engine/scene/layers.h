// Layer names and numbers (templates name layers, physics and cameras mask by number). The engine
// names only its own two, Default and UI; a game names the rest of its table at start-up
// (LayerMask::Name). The collision matrix between layers lives in engine/physics.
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
    static constexpr int kCount = 32;

    /// Gives layer number its name, replacing the one it had. A number outside 0..31, an empty
    /// name or a name another layer has already is refused with an error line.
    static void Name(int layer, std::string_view name);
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
