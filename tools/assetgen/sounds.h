// The game's sound clips, synthesised: interface clicks, the coin, the win jingle, the break of a body
// part, one firing sound per weapon family and the music loops. Same output on every run (own
// fixed-seed generator).
#pragma once

#include <filesystem>

namespace assetgen {

/// Write Click, ClickUse, Gold, Sound1001 … Sound1010, Win, Break and the music loops (music.h) as
/// "<name>.wav" (16-bit mono, 44.1 kHz, peaks at most −1 dBFS, each at its level in the mix) into
/// soundDir, creating it. Throws std::runtime_error when a file can't be written.
void WriteSounds(const std::filesystem::path& soundDir);

}  // namespace assetgen
