// The level pictures: every doll drawn from the front by a small software rasteriser (shaded balls
// in painter's order, a dark outline round the silhouette, a soft floor shadow, supersampled edges)
// and packed into the sprite atlas "Atlas/Dolls" with one sprite "Doll{code}" per level code.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/assetgen/doll_model.h"
#include "tools/assetgen/png_io.h"

namespace assetgen {

/// Side of one level picture in pixels.
inline constexpr int kDollPictureSize = 160;

/// The doll seen from the front in a square picture that shows frameMetres of height (feet at the
/// bottom, centred), on a transparent background.
RgbaImage RenderDollPicture(const DollModel& model, int size, double frameMetres);

/// Height every picture frames: the tallest doll with a margin, so bigger dolls look bigger.
double PictureFrame(const std::vector<const DollModel*>& models);

/// Render every model and write stem.png and stem.json.
void WriteDollAtlas(const std::filesystem::path& stem, const std::vector<const DollModel*>& models);
/// An atlas of one doll's picture alone, the same picture as in the dolls' atlas: for a screen
/// that shows one doll and should not decode the whole atlas for it (the loading screen).
void WriteOneDollAtlas(const std::filesystem::path& stem, const DollModel& model);

}  // namespace assetgen
