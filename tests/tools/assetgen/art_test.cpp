// The art and the hand-made content that points at it: the atlases hold every sprite the game asks
// for, their rectangles are sane and the output is the same on every run; the packer keeps sprites
// apart; the rasteriser fails loudly; the reward dial's zones sit where the game's limits are; the
// weapon and shop tables name only sounds, effects and pictures that exist; the arena and line
// templates have the shape the game relies on.
#include "tools/assetgen/art.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/format.h"
#include "game/core/sound_types.h"
#include "game/refdata/ref_data_mgr.h"
#include "game/refdata/ref_shop.h"
#include "game/refdata/ref_weapon.h"
#include "tools/assetgen/atlas_pack.h"
#include "tools/assetgen/png_io.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Built from a path fixed at compile time, so the tests find the assets whatever directory they
// are run from.
const fs::path kAssets = fs::path(POPDOLL_SOURCE_DIR) / "assets";

// Binary mode keeps the bytes untouched for comparison. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing file arrives here as empty text, which json::parse rejects by throwing, so the test
// that asked for it fails.
json ReadJson(const fs::path& path) {
    return json::parse(ReadBytes(path));
}

// The process id keeps test programs that run at the same time out of each other's folders. Within
// one process the same word always gives the same path, so a folder can be found again for removal
// without storing it.
fs::path TempDir(const std::string& what) {
    return fs::temp_directory_path() / ("popdoll_art_test_" + what + "_" + std::to_string(::getpid()));
}

// A sprite's place in its atlas in pixels, with y counted downwards from the top of the picture.
struct Rect {
    int x, y, w, h;
};

/// The art generated from the source tree on first use, shared by every test of this program and
/// removed when it ends.
class GeneratedArt : public ::testing::Environment {
public:
    static const fs::path& Root() {
        // A function-local static runs this lambda once, on the first call, so a run that filters
        // out the art tests never pays for generating it.
        static const fs::path root = [] {
            const fs::path dir = TempDir("out");
            assetgen::WriteArt(assetgen::DefaultArtDir(), dir / "a");
            return dir;
        }();
        return root;
    }
    // The path is worked out again instead of calling Root(), which would generate the art just to
    // delete it when no test had used it. Removing a folder that does not exist is not an error.
    void TearDown() override { fs::remove_all(TempDir("out")); }
};
// GoogleTest takes ownership of the environment, so it is never deleted here. Initialising a
// namespace-scope constant registers it before the tests start, without needing a main of its own.
const auto* const kGeneratedArt = ::testing::AddGlobalTestEnvironment(new GeneratedArt);

class ArtOutput : public ::testing::Test {
protected:
    static const fs::path& root() { return GeneratedArt::Root(); }
    // Reads the index afresh on each call and keys it by sprite name. A name listed twice would
    // leave only its last entry in the map.
    static std::map<std::string, json> Sprites(const std::string& atlas) {
        const json index = ReadJson(root() / "a" / "Atlas" / (atlas + ".json"));
        std::map<std::string, json> sprites;
        for (const json& s : index.at("sprites")) sprites[s.at("name").get<std::string>()] = s;
        return sprites;
    }
    static Rect RectOf(const json& s) { return {s.at("x"), s.at("y"), s.at("w"), s.at("h")}; }
};

TEST_F(ArtOutput, TwoRunsWriteTheSameBytes) {
    // The first run is the shared one in "a", made when root() is first called. This second run
    // goes beside it in "b", and both are removed with the common folder.
    assetgen::WriteArt(assetgen::DefaultArtDir(), root() / "b");
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root() / "a"))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root() / "a"));
    EXPECT_EQ(files.size(), 4u + 6u);  // two atlases (png + json), five backdrops and the floor
    for (const fs::path& f : files) {
        // A file that "b" lacks reads as an empty string, so it fails this comparison as long as
        // its twin in "a" has any content.
        EXPECT_EQ(ReadBytes(root() / "a" / f), ReadBytes(root() / "b" / f)) << f;
    }
}

TEST_F(ArtOutput, UiAtlasHoldsEverySpriteTheGameSets) {
    // The names are looked up letter for letter, level_noraml included, so renaming a picture in
    // the art folder makes this fail.
    const auto sprites = Sprites("UI");
    for (const char* name : {"soundOn", "soundOff", "vibrateOn", "vibrateOff", "btnBuy", "btnBuyUnable", "level_vip",
                             "level_boss", "level_noraml"})
        EXPECT_TRUE(sprites.count(name)) << name;
}

// Every rectangle lies inside its power-of-two picture, no two share a pixel or each other's
// gutter, nine-slice borders fit their sprite, and the pixels of a sprite are its SVG's.
TEST_F(ArtOutput, AtlasRectanglesAreInsideApartAndHoldTheirPictures) {
    for (const std::string atlas : {"UI", "Weapon"}) {
        SCOPED_TRACE(atlas);
        const assetgen::RgbaImage image = assetgen::ReadPng(root() / "a" / "Atlas" / (atlas + ".png"));
        // A power of two has a single bit set, so it shares no bit with the number below it: 64 &
        // 63 is 0, while 96 & 95 is 64.
        EXPECT_EQ(image.width & (image.width - 1), 0);
        EXPECT_EQ(image.height & (image.height - 1), 0);
        const auto sprites = Sprites(atlas);
        std::vector<std::pair<std::string, Rect>> rects;
        for (const auto& [name, s] : sprites) {
            const Rect r = RectOf(s);
            // Two pixels on each side are kept for the gutter, so no sprite may touch the edge of
            // the picture.
            EXPECT_GE(r.x, 2) << name;
            EXPECT_GE(r.y, 2) << name;
            EXPECT_LE(r.x + r.w + 2, image.width) << name;
            EXPECT_LE(r.y + r.h + 2, image.height) << name;
            // Entries 0 and 2 of the border are taken from the width, 1 and 3 from the height. If
            // a pair added up to more than the sprite, nothing would be left for the stretched
            // middle.
            if (s.contains("border")) {
                const auto b = s.at("border").get<std::vector<int>>();
                ASSERT_EQ(b.size(), 4u) << name;
                EXPECT_LE(b[0] + b[2], r.w) << name;
                EXPECT_LE(b[1] + b[3], r.h) << name;
            }
            rects.emplace_back(name, r);
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i].second;
                const Rect& b = rects[j].second;
                // The 4 is one two-pixel gutter for each sprite. With a.x = 2 and a.w = 30 the
                // sprite ends at 32 and its gutter at 34, so b may start at 36 at the earliest.
                // Being apart along one axis is enough.
                const bool apart =
                    a.x + a.w + 4 <= b.x || b.x + b.w + 4 <= a.x || a.y + a.h + 4 <= b.y || b.y + b.h + 4 <= a.y;
                EXPECT_TRUE(apart) << rects[i].first << " and " << rects[j].first;
            }
    }
    // A sprite's opaque pixels are where its SVG put them: the coin's rim is gold, its corner clear.
    const assetgen::RgbaImage ui = assetgen::ReadPng(root() / "a" / "Atlas" / "UI.png");
    const Rect coin = RectOf(Sprites("UI").at("coin"));
    // Samples the middle column, 15 percent of the way down, which is row 15 of a coin 100 pixels
    // high. Multiplying before dividing keeps the integer arithmetic from rounding the fraction to
    // zero.
    const std::uint8_t* rim = ui.At(coin.x + coin.w / 2, coin.y + coin.h * 15 / 100);
    EXPECT_EQ(rim[3], 255);
    EXPECT_GT(rim[0], 200);
    EXPECT_GT(rim[1], 150);
    EXPECT_LT(rim[2], 160);
    EXPECT_EQ(ui.At(coin.x, coin.y)[3], 0);
}

// The multiplier under the arrow follows the game's limits: x5 below 7.5 degrees, x4 below 18.5,
// x3 below 29.5, x2 beyond and through the 36-degree swing. The zone gradients are radial, so at one
// radius a zone has one colour; the samples keep clear of the dividing lines and the labels.
TEST_F(ArtOutput, RewardDialZonesMatchTheMultiplierLimits) {
    const json dial = Sprites("UI").at("dial");
    const Rect r = RectOf(dial);
    const auto pivot = dial.at("pivot").get<std::vector<double>>();
    const assetgen::RgbaImage ui = assetgen::ReadPng(root() / "a" / "Atlas" / "UI.png");
    // The pivot is a fraction of the sprite with y measured from the bottom, while picture rows
    // count from the top, hence the 1 - y below. With a pivot y of 0.25 and a height of 200 the
    // centre lies 150 rows below r.y.
    const double cx = r.x + pivot[0] * r.w;
    const double cy = r.y + (1.0 - pivot[1]) * r.h;
    // Reads the dial 160 pixels from the pivot, with 0 degrees straight up and positive angles to
    // the right. At 30 degrees that is 80 pixels right and about 139 up.
    const auto colour = [&](double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0;
        const std::uint8_t* p = ui.At(static_cast<int>(std::lround(cx + 160 * std::sin(a))),
                                      static_cast<int>(std::lround(cy - 160 * std::cos(a))));
        // A clear pixel means that the sample missed the dial's face, and its colour would then
        // say nothing about a zone.
        EXPECT_EQ(p[3], 255) << degrees;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Colours within a zone differ by rounding at most; neighbouring zones clearly.
    const auto distance = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        // The largest difference in any one channel, so a clear change in a single channel is not
        // averaged away by the other two.
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    };
    // One row for each multiplier, from x5 down to x2, with angles on the inner side of the
    // limits: 6 is below 7.5, 9 and 17 lie between 7.5 and 18.5, and so on. The last row goes on
    // past the swing to 40.
    const std::vector<std::vector<double>> zones = {{0, 1, 6}, {9, 13, 17}, {20, 24, 28}, {31, 34, 36, 40}};
    std::vector<std::array<int, 3>> seen;
    for (const auto& zone : zones) {
        const auto first = colour(zone.front());
        for (double degrees : zone) {
            // Each angle is also read mirrored, since the zones must be the same on both sides of
            // the centre. The gap between 4 here and 40 below leaves room for rounding without
            // letting two zones pass for one.
            EXPECT_LE(distance(colour(degrees), first), 4) << degrees;
            EXPECT_LE(distance(colour(-degrees), first), 4) << -degrees;
        }
        // Compared with every earlier zone and not just the one next to it, so no two multipliers
        // can share a colour.
        for (const auto& other : seen) EXPECT_GE(distance(other, first), 40) << "zone starting at " << zone.front();
        seen.push_back(first);
    }
}

TEST_F(ArtOutput, BackdropsAreOpaquePicturesAndTheFloorTiles) {
    for (int i = 1; i <= 5; ++i) {
        const assetgen::RgbaImage bg =
            assetgen::ReadPng(root() / "a" / "Materials" / "Textures" / ("bg" + std::to_string(i) + ".png"));
        EXPECT_EQ(bg.width, 1024);
        EXPECT_EQ(bg.height, 768);
        bool opaque = true;
        // Every fourth byte from index 3 is an alpha value. The result is gathered in one flag
        // because a picture has 786432 pixels, and a check for each could flood the log.
        for (std::size_t p = 3; p < bg.pixels.size(); p += 4) opaque = opaque && bg.pixels[p] == 255;
        EXPECT_TRUE(opaque) << "bg" << i;
    }
    // The floor repeats: its left and right edges, and top and bottom, match closely.
    const assetgen::RgbaImage floor = assetgen::ReadPng(root() / "a" / "Materials" / "Textures" / "floor.png");
    // Counts the colour channels that jump by more than 40 between opposite edges; each comparison
    // adds 0 or 1. The two loops cover the left and right seam and then the top and bottom one.
    int seams = 0;
    for (int y = 0; y < floor.height; ++y)
        for (int c = 0; c < 3; ++c) seams += std::abs(floor.At(0, y)[c] - floor.At(floor.width - 1, y)[c]) > 40;
    for (int x = 0; x < floor.width; ++x)
        for (int c = 0; c < 3; ++c) seams += std::abs(floor.At(x, 0)[c] - floor.At(x, floor.height - 1)[c]) > 40;
    EXPECT_EQ(seams, 0);
}

// --- the packer and the rasteriser on small inputs

assetgen::RgbaImage Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    assetgen::RgbaImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.At(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return image;
}

// The sprites go in as red, blue and must come out as blue, red, so the index depends on the names
// and not on the order of input.
TEST(AtlasPack, GuttersRepeatTheEdgeAndTheIndexIsSortedByName) {
    std::vector<assetgen::AtlasSprite> sprites;
    sprites.push_back({"red", Filled(30, 20, 255, 0, 0), std::array<int, 4>{4, 5, 6, 7}, std::nullopt});
    sprites.push_back({"blue", Filled(20, 40, 0, 0, 255), std::nullopt, std::array<double, 2>{0.5, 0.1}});
    const assetgen::PackedAtlas atlas = assetgen::PackAtlas(sprites);
    // With their gutters the sprites take 34 by 24 and 24 by 44 pixels. Side by side they need 58
    // by 44, so 64 by 64 is the smallest power-of-two picture for them.
    EXPECT_EQ(atlas.image.width, 64);
    EXPECT_EQ(atlas.image.height, 64);
    ASSERT_EQ(atlas.rects.size(), 2u);
    EXPECT_EQ(atlas.rects[0].name, "blue");
    for (const assetgen::AtlasRect& r : atlas.rects) {
        const std::uint8_t* inside = atlas.image.At(r.x, r.y);
        // One step left, the far corner of the gutter and two steps up all lie within the
        // two-pixel gutter. Each sprite has a single colour, so its top left pixel can stand for
        // the edge that is repeated.
        for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{-1, 0}, {-2, -2}, {0, -2}}) {
            const std::uint8_t* gutter = atlas.image.At(r.x + dx, r.y + dy);
            EXPECT_EQ(std::vector<int>(gutter, gutter + 4), std::vector<int>(inside, inside + 4)) << r.name;
        }
    }
    const json index = json::parse(atlas.json);
    // Index 0 is blue and index 1 is red, following the sorted order. A sprite without a border
    // must leave the key out altogether.
    EXPECT_EQ(index.at("sprites").at(0).at("pivot"), json::array({0.5, 0.1}));
    EXPECT_EQ(index.at("sprites").at(1).at("border"), json::array({4, 5, 6, 7}));
    EXPECT_FALSE(index.at("sprites").at(0).contains("border"));
}

TEST(AtlasPack, RejectsWhatCannotBeAnAtlas) {
    const auto pack = [](std::vector<assetgen::AtlasSprite> s) { return assetgen::PackAtlas(std::move(s)); };
    // Sprites are looked up by name, so two with the same name could not be told apart.
    EXPECT_THROW(pack({{"a", Filled(8, 8, 0, 0, 0), {}, {}}, {"a", Filled(8, 8, 0, 0, 0), {}, {}}}),
                 std::runtime_error);
    // The side borders take 5 + 5 = 10 pixels from a sprite only 8 wide.
    EXPECT_THROW(pack({{"wide", Filled(8, 8, 0, 0, 0), std::array<int, 4>{5, 0, 5, 0}, {}}}), std::runtime_error);
    EXPECT_THROW(pack({{"huge", Filled(5000, 8, 0, 0, 0), {}, {}}}), std::runtime_error);
}

TEST(AtlasPack, TransparentPixelsTakeTheirNeighboursColour) {
    // A row of five clear black pixels in which only the first is then made opaque, so any colour
    // found further right must have come from it.
    assetgen::RgbaImage image = Filled(5, 1, 0, 0, 0, 0);
    std::uint8_t* p = image.At(0, 0);
    p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
    // Each pass carries colour one pixel further: the first reaches pixel 1, the second pixel 2,
    // and pixel 4 stays black. Alpha must stay 0, since only the hidden colour changes; this keeps
    // texture filtering from mixing a dark fringe into the sprite's edge.
    assetgen::BleedColourIntoTransparent(image, 2);
    EXPECT_EQ(std::vector<int>(image.At(2, 0), image.At(2, 0) + 4), (std::vector<int>{200, 100, 50, 0}));
    EXPECT_EQ(image.At(4, 0)[0], 0);  // beyond the passes asked for
}

// Gives each test a small art tree of its own in which every file is valid, so an error can only
// come from what the test then changes.
class RasteriserFailures : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TempDir("bad");
        for (const char* folder : {"ui", "weapon", "backdrops"}) fs::create_directories(dir_ / "art" / folder);
        Write("ui/ok.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)");
        Write("weapon/weapon_1.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"/>)");
        Write("backdrops/bg1.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)");
    }
    // The variable is cleared here as well as in the test, so a test that stops early cannot leave
    // the next one with a rasteriser that does not exist.
    void TearDown() override {
        fs::remove_all(dir_);
        ::unsetenv("POPDOLL_RSVG_CONVERT");
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // WriteArt reads it. Writing the same name again replaces the old content.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / "art" / file) << text; }
    /// The error WriteArt throws, or "" when it doesn't.
    std::string Failure() {
        // Only std::runtime_error is turned into text. An exception of another type passes through
        // and fails the test, which keeps the kind of error WriteArt throws under test too.
        try {
            assetgen::WriteArt(dir_ / "art", dir_ / "out");
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir_;
};

TEST_F(RasteriserFailures, AGoodTreeWrites) {
    EXPECT_EQ(Failure(), "");
    // The 8 by 4 sprite with its gutters needs only 12 pixels of width, for which 16 would do, yet
    // the packer gives 64.
    EXPECT_EQ(assetgen::ReadPng(dir_ / "out" / "Atlas" / "Weapon.png").width, 64);
}

TEST_F(RasteriserFailures, EachFailureNamesTheFile) {
    ::setenv("POPDOLL_RSVG_CONVERT", "popdoll-no-such-rasteriser", 1);
    // The second call to Failure() runs only if the check fails, because GoogleTest evaluates the
    // streamed message only then.
    EXPECT_NE(Failure().find("ok.svg: cannot run popdoll-no-such-rasteriser"), std::string::npos) << Failure();
    ::unsetenv("POPDOLL_RSVG_CONVERT");

    // The size can still be read from this cut-off text, so the header check passes and the
    // failure has to come from rsvg-convert. The valid ok.svg stays in place and must not be the
    // file named.
    Write("ui/broken.svg", "<svg width=\"8\" height=\"8\"><rect");
    EXPECT_NE(Failure().find("broken.svg: rsvg-convert failed"), std::string::npos) << Failure();

    // Replaces the broken file with sound XML that has a viewBox but no width. The atlas needs a
    // size in pixels, so this must be refused and not guessed from the viewBox.
    Write("ui/broken.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"/>)");
    EXPECT_NE(Failure().find("broken.svg: the <svg> element needs a width"), std::string::npos) << Failure();

    Write("ui/broken.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" data-border="1 2"/>)");
    EXPECT_NE(Failure().find("broken.svg: data-border=\"1 2\" needs 4 numbers"), std::string::npos) << Failure();
}

TEST(SvgHeader, ReadsSizeBorderAndPivot) {
    // The text is full of near misses: stroke-width stands before the real width, an inner element
    // has a width of 7, one value carries a px unit, one uses single quotes and the tag spans two
    // lines. Only the attributes of the svg element itself may count.
    const assetgen::SvgHeader h = assetgen::ParseSvgHeader(
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" stroke-width=\"3\" width=\"200px\"\n"
        "  height='90' data-border=\"40 46 40 36\" data-pivot=\"0.5 0.25\"><g width=\"7\"/></svg>",
        "t.svg");
    EXPECT_EQ(h.width, 200);
    EXPECT_EQ(h.height, 90);
    EXPECT_EQ(h.border, (std::array<int, 4>{40, 46, 40, 36}));
    EXPECT_EQ(h.pivot, (std::array<double, 2>{0.5, 0.25}));
    // Sizes must be whole pixels, so 2.5 is an error and is not rounded.
    EXPECT_THROW(assetgen::ParseSvgHeader("<svg width=\"2.5\" height=\"4\"/>", "t.svg"), std::runtime_error);
}

// --- the tables

class Tables : public ArtOutput {
protected:
    // The row maps are static and shared by the whole program, so they are emptied before and
    // after each test. The loaders and the asset root have to be set before InitBasic, which fills
    // the tables from the files under that root.
    void SetUp() override {
        RefShop::cacheMap.clear();
        RefWeapon::cacheMap.clear();
        engine::RegisterBuiltinLoaders();
        engine::Resources::SetRoot(kAssets);
        RefDataMgr::Instance().InitBasic();
    }
    void TearDown() override {
        RefShop::cacheMap.clear();
        RefWeapon::cacheMap.clear();
    }
    // An unknown name parses to None, so this also answers false for the name "None" itself.
    static bool IsParticle(const std::string& name) {
        return ParseMemberOrNone<ParticleType>(name) != ParticleType::None;
    }
};

TEST_F(Tables, TwentyWeaponsOnePerKindWithTheirPictures) {
    const auto pictures = Sprites("Weapon");
    std::set<WeaponType> kinds;
    int expectedId = 1001;
    for (const auto& [id, w] : RefWeapon::cacheMap) {
        // Relies on the map being walked in ascending order: ids must run from 1001 without a gap,
        // so twenty weapons end at 1020.
        EXPECT_EQ(id, expectedId++);
        kinds.insert(w->WeaponType);
        EXPECT_TRUE(pictures.count("weapon_" + std::to_string(id))) << id;
    }
    EXPECT_EQ(RefWeapon::cacheMap.size(), 20u);
    // The set drops repeats, so equal sizes mean that every member of the enum is used by at least
    // one weapon.
    EXPECT_EQ(kinds.size(), engine::EnumValues<WeaponType>().size());
    // The loop finds a weapon without a picture; comparing the counts finds the opposite, a
    // picture left over after its weapon was removed.
    EXPECT_EQ(pictures.size(), RefWeapon::cacheMap.size()) << "a weapon picture without a weapon";
    ASSERT_NE(RefWeapon::GetRef(1005), nullptr);
    EXPECT_EQ(RefWeapon::GetRef(1005)->WeaponType, WeaponType::Other_SmallKnife);
}

// Sounds, effects and controls: every id names a member of the game's lists, and each kind is
// driven the way its family needs (blades by a drawn line, the laser by rays, the rest themselves).
TEST_F(Tables, WeaponsNameRealSoundsEffectsAndControls) {
    const std::set<WeaponType> blades = {WeaponType::Other_SmallKnife, WeaponType::Other_Stick, WeaponType::Other_Axe};
    const std::set<WeaponType> thrown = {WeaponType::Other_Spear, WeaponType::Other_FlySword, WeaponType::Other_FlyAxe,
                                         WeaponType::Other_FlyDarts, WeaponType::Other_Grenade};
    const std::set<WeaponType> streams = {WeaponType::Gun_Fire, WeaponType::Gun_Water};
    std::set<int> sounds;
    for (const auto& [id, w] : RefWeapon::cacheMap) {
        SCOPED_TRACE(id);
        // The tables store bare numbers and the names are put together from them, so a Sound of 3
        // must exist as Sound3 in the enum.
        EXPECT_NE(ParseMemberOrNone<SoundType>(engine::Format("Sound{0}", w->Sound)), SoundType::None);
        sounds.insert(w->Sound);
        // Zero stands for no effect here and in HitEffect below, so it needs no enum member.
        if (w->PaticleID != 0) {
            EXPECT_TRUE(IsParticle(engine::Format("Effect_Fire{0}", w->PaticleID)));
        }
        // Thrown weapons show their PaticleID as the impact (Effect_Hit) of a throw or a burst.
        if (thrown.count(w->WeaponType)) {
            // A thrown weapon uses the same number twice: a PaticleID of 7 needs both Effect_Fire7
            // and Effect_Hit7. Unlike the checks around it, this one makes no exception for 0.
            EXPECT_TRUE(IsParticle(engine::Format("Effect_Hit{0}", w->PaticleID)));
        }
        if (w->HitEffect != 0) {
            EXPECT_TRUE(IsParticle(engine::Format("Effect_Hit{0}", w->HitEffect)));
        }

        const ShotType shot = blades.count(w->WeaponType)              ? ShotType::Line
                              : w->WeaponType == WeaponType::Gun_Laser ? ShotType::Laser
                                                                       : ShotType::Follow;
        EXPECT_EQ(w->ShotType, shot);
        // Blades, throws and streams fire nothing of their own; everything else needs a projectile,
        // and a projectile that strikes shows where.
        const bool ownsNothing =
            blades.count(w->WeaponType) || thrown.count(w->WeaponType) || streams.count(w->WeaponType);
        // Comparing the two truth values checks both directions at once: a blade, throw or stream
        // with a projectile fails, and so does any other weapon without one.
        EXPECT_EQ(w->BulletID == 0, ownsNothing);
        // The laser has a BulletID but belongs to none of the three families, so it is left out by
        // name here and in the radius check below.
        if (w->BulletID != 0 && w->WeaponType != WeaponType::Gun_Laser) {
            EXPECT_NE(w->HitEffect, 0);
        }
        if (streams.count(w->WeaponType) || w->WeaponType == WeaponType::Gun_Laser) {
            EXPECT_NE(w->PaticleID, 0);
        }
        EXPECT_GE(w->ShotTime, 0.0f);
        EXPECT_LE(w->ShotTime, 1.5f);
        EXPECT_GE(w->BulletRadius, 0.0f);
        EXPECT_LE(w->BulletRadius, 0.5f);  // a blast never takes more than a body part's width
        if (w->BulletID != 0 && w->WeaponType != WeaponType::Gun_Laser) {
            EXPECT_GE(w->BulletRadius, 0.04f);
        }
    }
    EXPECT_EQ(sounds.size(), 10u) << "each of the ten weapon sounds is used";
}

TEST_F(Tables, ShopSellsEveryWeaponOnceWithSensibleUnlocks) {
    std::set<WeaponType> sold;
    int ads = 0, gold = 0, levels = 0;
    for (const auto& [id, s] : RefShop::cacheMap) {
        SCOPED_TRACE(id);
        // The second member of insert's result is false when the kind was already in the set.
        // Together with the size check after the loop, this means that each weapon is sold exactly
        // once.
        EXPECT_TRUE(sold.insert(s->WeaponType).second) << "sold twice";
        EXPECT_FALSE(s->WeaponName.empty());
        EXPECT_FALSE(s->VIP && s->AD);
        // Each entry falls into one way of unlocking: by ad, for gold or by reaching a level.
        // Entry 1001 is counted in none of them, since it holds the weapon the player starts with
        // and needs neither a Stage nor a Cost.
        if (s->AD) {
            ++ads;
            EXPECT_EQ(s->Stage, 0);
        } else if (s->VIP) {
            ++gold;
            EXPECT_GE(s->Cost, 300);
            EXPECT_LE(s->Cost, 5000);
            EXPECT_EQ(s->Stage, 0) << "a gold entry's Stage would make it a level's new weapon";
        } else if (id != 1001) {
            ++levels;
            EXPECT_GE(s->Stage, 2);
            EXPECT_EQ(s->Cost, 0);
        }
    }
    EXPECT_EQ(sold.size(), RefWeapon::cacheMap.size());
    EXPECT_EQ(ads, 2);
    EXPECT_GE(gold, 5);
    EXPECT_GE(levels, 3);

    ASSERT_NE(RefShop::GetRef(1001), nullptr);
    // Shop ids and weapon ids are separate numberings, so the two tables are matched by kind: shop
    // entry 1001 sells what weapon 1005 is.
    EXPECT_EQ(RefShop::GetRef(1001)->WeaponType, RefWeapon::GetRef(1005)->WeaponType);
    bool trialForGold = false;
    for (const auto& [id, s] : RefShop::cacheMap)
        trialForGold = trialForGold || (s->WeaponType == RefWeapon::GetRef(1017)->WeaponType && s->VIP && !s->AD);
    EXPECT_TRUE(trialForGold) << "weapon 1017, the level-1 trial, must be sold for gold";
}

// --- the arena and the drawn line

const json* Child(const json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (const json& c : node.at("children"))
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// Finds the first component of a type on this node alone, not on its children. The result points
// into the node, as with Child.
const json* Component(const json& node, const std::string& type) {
    if (!node.contains("components")) return nullptr;
    for (const json& c : node.at("components"))
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The fallback stands in for a key the template leaves out, so that a default position or size can
// be checked like a written one.
std::vector<double> Vec(const json& node, const char* key, std::vector<double> fallback) {
    return node.contains(key) ? node.at(key).get<std::vector<double>>() : fallback;
}

bool MaterialExists(const std::string& path) {
    if (!fs::exists(kAssets / (path + ".json"))) return false;
    const json m = ReadJson(kAssets / (path + ".json"));
    // A material without a texture needs nothing more than its own file.
    if (!m.contains("mainTexture")) return true;
    // Textures are drawn from SVG files of the same name in assets/art/backdrops.
    const std::string texture = m.at("mainTexture");
    // The prefix "Materials/Textures/" is 19 characters long, so "Materials/Textures/bg1" leaves
    // "bg1" and leads to art/backdrops/bg1.svg. A texture under any other folder counts as
    // missing.
    return texture.rfind("Materials/Textures/", 0) == 0 &&
           fs::exists(kAssets / "art" / "backdrops" / (texture.substr(19) + ".svg"));
}

/// A template of Prefab/Env as the template loader reads it; its root is named after the file.
json EnvTemplate(const std::string& name) {
    const std::string text = ReadBytes(kAssets / "Prefab" / "Env" / (name + ".json"));
    const auto parsed = engine::Template::Parse(text, "Prefab/Env/" + name, name + ".json");
    EXPECT_NE(parsed, nullptr) << name;
    EXPECT_EQ(parsed ? parsed->name() : "", name);
    // A template that fails to parse gives an empty object, so the caller stops at its own first
    // check and no null pointer is followed.
    return parsed ? parsed->root() : json::object();
}

TEST(ArenaTemplates, EnvHasTheFloorBackdropsSurfacesAndLight) {
    const json env = EnvTemplate("Env");

    // The floor's collider is the field: top at y = 0 over x -3..3, z 0..6.7.
    const json* floor = Child(env, "floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->value("layer", ""), "Floor");
    const json* box = Component(*floor, "BoxCollider");
    ASSERT_NE(box, nullptr);
    const auto at = Vec(floor->at("transform"), "position", {0, 0, 0});
    const auto size = Vec(*box, "size", {1, 1, 1});
    const auto centre = Vec(*box, "center", {0, 0, 0});
    // Each edge is position plus centre, minus or plus half the size. A box centred on x = 0 must
    // therefore be 6 wide to run from -3 to 3.
    EXPECT_NEAR(at[0] + centre[0] - size[0] / 2, -3, 1e-6);
    EXPECT_NEAR(at[0] + centre[0] + size[0] / 2, 3, 1e-6);
    EXPECT_NEAR(at[1] + centre[1] + size[1] / 2, 0, 1e-6);
    EXPECT_NEAR(at[2] + centre[2] - size[2] / 2, 0, 1e-6);
    EXPECT_NEAR(at[2] + centre[2] + size[2] / 2, 6.7, 1e-6);

    const json* bg = Child(env, "bg");
    ASSERT_NE(bg, nullptr);
    // A node is active unless the template says otherwise, so the default passed here is true.
    EXPECT_TRUE(bg->value("active", true));
    ASSERT_NE(Component(*bg, "MeshRenderer"), nullptr);
    EXPECT_EQ(Component(*bg, "MeshRenderer")->at("material"), "Materials/bg1");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(MaterialExists("Materials/bg" + std::to_string(i))) << i;
    }

    const json* green = Child(env, "bgGreen");
    ASSERT_NE(green, nullptr);
    EXPECT_FALSE(green->value("active", true)) << "the green screen is off by default";

    // Aiming surfaces: Click behind the doll (which stands at z = 3.35), Check through it.
    for (const auto& [name, layer] :
         std::vector<std::pair<std::string, std::string>>{{"click", "Click"}, {"check", "Check"}}) {
        const json* surface = Child(env, name);
        ASSERT_NE(surface, nullptr) << name;
        EXPECT_EQ(surface->value("layer", ""), layer);
        const json* collider = Component(*surface, "BoxCollider");
        ASSERT_NE(collider, nullptr) << name;
        const auto s = Vec(*collider, "size", {1, 1, 1});
        // Wide and high enough to catch an aim well to the side of the arena, and thin enough that
        // a hit on the box lies close to a single depth.
        EXPECT_GE(s[0], 10);
        EXPECT_GE(s[1], 8);
        EXPECT_LE(s[2], 0.05);
    }
    EXPECT_GT(Vec(Child(env, "click")->at("transform"), "position", {0, 0, 0})[2], 3.35);

    bool light = false;
    // Only the direct children of the root are searched, so a light nested deeper would not be
    // found.
    for (const json& c : env.at("children")) light = light || Component(c, "Light");
    EXPECT_TRUE(light);

    // Every material any node names is there.
    std::vector<const json*> nodes = {&env};
    // The list grows while it is walked, so it is indexed and not iterated, which would break when
    // the vector reallocates. The pointers in it stay valid because they lead into env and not
    // into the list.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->contains("children"))
            for (const json& c : nodes[i]->at("children")) nodes.push_back(&c);
        if (const json* r = Component(*nodes[i], "MeshRenderer")) {
            EXPECT_TRUE(MaterialExists(r->at("material"))) << *r;
        }
    }
}

TEST(ArenaTemplates, LineIsAnEmptyWorldSpaceLine) {
    const json line = EnvTemplate("Line");
    const json* renderer = Component(line, "LineRenderer");
    ASSERT_NE(renderer, nullptr);
    // The defaults in these checks decide what a missing key means: without useWorldSpace or
    // endWidth the test fails, while a missing positions list counts as empty and passes.
    EXPECT_TRUE(renderer->value("useWorldSpace", false));
    EXPECT_TRUE(renderer->value("positions", json::array()).empty());
    EXPECT_GT(renderer->value("endWidth", 0.0), 0.0);
    EXPECT_TRUE(MaterialExists(renderer->at("material")));
    EXPECT_EQ(ReadJson(kAssets / "Materials" / "line.json").value("blend", ""), "Transparent") << "the trail fades";
}

}  // namespace
