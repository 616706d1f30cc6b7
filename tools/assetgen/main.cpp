// popdoll_assetgen: writes the generated assets into one folder (the build's assets folder). Each
// generator is one call below and owns its own sub-folder; output is the same on every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/dolls.h"
#include "tools/assetgen/sounds.h"

namespace {

void Generate(const std::filesystem::path& out) {
    assetgen::WriteSounds(out / "Sound");
    assetgen::WriteArt(assetgen::DefaultArtDir(), out);
    assetgen::WriteDolls(out);
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s --out DIR\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage(argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, "popdoll_assetgen: unknown argument '%s'\n", arg.c_str());
            return Usage(argv[0]);
        }
    }
    if (out.empty()) return Usage(argv[0]);

    try {
        Generate(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "popdoll_assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
