#include "engine/scene/layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 10> kLayers{{
    {LayerMask::Default, "Default"},
    {LayerMask::UI, "UI"},
    {LayerMask::Skin, "Skin"},
    {LayerMask::HitBall, "HitBall"},
    {LayerMask::Click, "Click"},
    {LayerMask::Check, "Check"},
    {LayerMask::Player, "Player"},
    {LayerMask::Ragdoll, "Ragdoll"},
    {LayerMask::Weapon, "Weapon"},
    {LayerMask::Floor, "Floor"},
}};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& [number, n] : kLayers)
        if (n == name) return number;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& [number, n] : kLayers)
        if (number == layer) return std::string(n);
    return {};
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace engine
