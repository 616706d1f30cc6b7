// The dolls of every level code: templates "Prefab/Role/Doll{code}", doll data "Level/Doll{code}",
// reward-level previews "Prefab/UIRole/UIDoll{code}" and the level pictures "Atlas/Dolls".
#pragma once

#include <filesystem>
#include <vector>

#include "tools/assetgen/doll_model.h"

namespace assetgen {

/// Build the dolls of these codes, spreading the work over threads (the result does not depend
/// on how many).
std::vector<DollModel> BuildDollModels(const std::vector<int>& codes, unsigned threads = 0);

/// Write every doll file under out (the assets folder). Throws std::runtime_error naming a file
/// that can't be written.
void WriteDolls(const std::filesystem::path& out, const std::vector<int>& codes, unsigned threads = 0);
inline void WriteDolls(const std::filesystem::path& out) {
    WriteDolls(out, DollCodes());
}

}  // namespace assetgen
