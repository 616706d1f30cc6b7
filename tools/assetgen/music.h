// The background music: one short loop per family of arena backdrops (the sunny outdoors of the park
// and the beach, the dojo, the night city, the playroom), synthesised like the effects. Each loop is
// eight bars that repeat with no seam and sit under every effect in the mix.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/synth.h"

namespace assetgen {

/// The loops by clip name ("MusicOutdoors", "MusicDojo", "MusicNight", "MusicPlayroom").
std::vector<std::pair<std::string, synth::Pcm>> MusicLoops();

/// The music's place in the mix: its loudest 50 ms, A-weighted, dBFS.
constexpr double kMusicLoudestDb = -25.0;

}  // namespace assetgen
