/*
 * Holds one table of 32 layer names and turns names into numbers and masks. An empty string marks
 * an unnamed layer, and Name refuses duplicates so that a name leads to one number at most.
 */
#include "engine/scene/layers.h"

#include <array>

#include "engine/base/log.h"

namespace engine {
namespace {

std::array<std::string, LayerMask::kCount>& Names() {
    static std::array<std::string, LayerMask::kCount> names = [] {
        std::array<std::string, LayerMask::kCount> table;
        table[LayerMask::Default] = "Default";
        table[LayerMask::UI] = "UI";
        return table;
    }();
    return names;
}

}  // namespace

void LayerMask::Name(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount || name.empty()) {
        Log::Error("layer {} can't be named \"{}\"; layers are 0 to {} and need a name", layer, name, kCount - 1);
        return;
    }
    // Giving a layer its own name again passes; Name(5, "Default") is refused because layer 0
    // holds it.
    const int holder = NameToLayer(name);
    if (holder >= 0 && holder != layer) {
        Log::Error("layer {} can't be named \"{}\": layer {} has that name", layer, name, holder);
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::string(name);
}

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = Names();
    // Unnamed entries are skipped, so "" gives -1 and not the first free number.
    for (int number = 0; number < kCount; ++number)
        if (!names[static_cast<std::size_t>(number)].empty() && names[static_cast<std::size_t>(number)] == name)
            return number;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // An unknown name gives -1, for which Bit returns 0. "Default" and "UI" give 1 | 32 = 33.
    for (std::string_view n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace engine
