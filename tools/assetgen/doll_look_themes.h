// The themes as data: data/doll_looks.json holds every theme's build, colours, clothes and
// accessories as an ordered list of steps (some only on given stages or on the boss). This reads
// the file once, through the checking reader, into steps that dress a Builder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/doll_look_builder.h"

namespace assetgen {

/// What the steps of one doll see: its builder, its stage, whether it is the boss, its own colours.
struct LookContext {
    Builder& b;
    int stage;
    bool boss;
    std::vector<Rgb> locals;
};
using LookStep = std::function<void(LookContext&)>;

/// One theme.
struct Look {
    std::string name;
    std::function<int(LookContext&)> build;  ///< a BuildKind
    std::vector<LookStep> beforeBody;        ///< proportions and ears, before the body is built
    std::vector<LookStep> dress;             ///< colours, clothes and accessories, in order
    std::size_t locals = 0;                  ///< colours the steps keep under their own names
};

struct LookBook {
    std::vector<Rgb> skins, hairs;  ///< every doll's skin and hair before its theme speaks
    std::vector<Look> normal;       ///< one per normal layout level (1, 2, 4, 5, 7, …, 38)
    std::vector<Look> reward;       ///< one per reward level (3, 6, …, 39)

    const Look& Of(int level, bool isReward) const;
};

/// Reads a looks file; throws with every bad value listed (file, path, key, expected, found).
LookBook ReadLooks(const std::filesystem::path& file);
/// The generator's own looks file, read once.
const LookBook& Looks();

/// Builds the body the look asks for and dresses it.
void Dress(const Look& look, Builder& b, int stage, bool boss);

}  // namespace assetgen
