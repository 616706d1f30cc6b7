// Rasterising the SVG art with rsvg-convert (package librsvg2-bin), run as a child process with an
// argument vector; its PNG comes back through a pipe. Each picture is drawn at the size its SVG
// declares (width and height of the root element).
#pragma once

#include <filesystem>
#include <vector>

#include "tools/assetgen/png_io.h"

namespace assetgen {

/// The program the rasteriser runs; "rsvg-convert" looked up on PATH unless POPDOLL_RSVG_CONVERT
/// names another.
const char* RsvgConvertProgram();

/// Rasterise one SVG file. Throws std::runtime_error naming the file when rsvg-convert is missing,
/// fails or prints no picture.
RgbaImage RasteriseSvg(const std::filesystem::path& svg);

/// Rasterise many files on a few worker processes at once; results keep the order of the input.
/// The first failure (in input order) is thrown after all workers have finished.
std::vector<RgbaImage> RasteriseSvgs(const std::vector<std::filesystem::path>& svgs);

}  // namespace assetgen
