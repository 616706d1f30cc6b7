// popdoll_assetgen: writes the generated assets into one folder (the build's assets folder). Each
// generator is one call below and owns its own sub-folder; output is the same on every run.
// `--loudness DIR` instead prints the loudness table of the sound clips in DIR (peak, loudest 50 ms
// A-weighted, length, clipped samples), to balance the mix.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/dolls.h"
#include "tools/assetgen/loudness.h"
#include "tools/assetgen/sounds.h"

namespace {

void Generate(const std::filesystem::path& out) {
    assetgen::WriteSounds(out / "Sound");
    assetgen::WriteArt(assetgen::DefaultArtDir(), out);
    assetgen::WriteDolls(out);
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s --out DIR | --loudness SOUND_DIR\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out, measure;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--loudness" && i + 1 < argc) {
            measure = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage(argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, "popdoll_assetgen: unknown argument '%s'\n", arg.c_str());
            return Usage(argv[0]);
        }
    }
    if (out.empty() == measure.empty()) return Usage(argv[0]);

    try {
        if (!measure.empty()) {
            std::fputs(assetgen::LoudnessTable(measure).c_str(), stdout);
            return 0;
        }
        Generate(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "popdoll_assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
