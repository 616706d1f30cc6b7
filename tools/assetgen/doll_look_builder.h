// The doll builder: turns body proportions into joints, body solids, visible bones and ragdoll
// bodies, dresses the body with accessories (hats, hair, armour, weapons and the few props one look
// wears) and places the face. It owns the geometry of a look; the themes (doll_look_themes) choose
// which proportions, colours and accessories a doll gets.
#pragma once

#include <cstddef>
#include <memory>

#include "tools/assetgen/doll_look_style.h"
#include "tools/assetgen/rng.h"

namespace assetgen {

constexpr double kPi = 3.14159265358979323846;

/// Rotation taking doll space into a frame whose y axis is dir (x stays as close to x as it can).
dmat3 FrameAlong(const dvec3& dir);

/// Proportions of one body; lengths in metres for a 1.8 m doll, scaled by the height.
struct Body {
    double height = 1.8;
    double shoulderW = 0.195, chestW = 0.168, chestD = 0.112, bellyW = 0.152, bellyD = 0.105, pelvisW = 0.162,
           pelvisD = 0.11, hipW = 0.093;
    double armR = 0.056, legR = 0.09, neckR = 0.052, head = 1.2, hand = 1.1, foot = 1.05, armAngle = 14;
};

/// Build variety a theme asks for before the body is built.
enum BuildKind { kSlim, kRegular, kStocky, kRound };
void ApplyBuild(Body& body, int kind);
/// A stage-5 boss: taller, broader and heavier-limbed.
void Bossify(Body& body, double height);

class Builder {
public:
    Builder(DollDesign& d, Rng& rng);
    DollDesign::Style& st() { return *st_; }

    Body body;
    // The face, placed by Finish.
    bool face = true, nose = false, ears = true, blush = false, brows = true;
    Rgb eye = Hex(0x1E1A1A), mouth = Hex(0x9A3B3B), brow{};
    bool hasPatch = false, glowEyes = false;
    Rgb patch{}, eyeGlow{};

    // The look's own random choices (seeded by the level code).
    std::size_t Draw(std::size_t options) { return static_cast<std::size_t>(rng_.NextU64() % options); }
    bool Chance(double p) { return rng_.Uniform() < p; }

    // Palette and shapes.
    int Colour(const Rgb& c);
    int Plain(const Rgb& c) { return kPlainRegion + Colour(c); }
    Shape& Cone(int part, int region, dvec3 a, dvec3 b, double ra, double rb, bool blend = true);
    Shape& Ellipsoid(int part, int region, dvec3 c, dvec3 r, bool blend = true, dmat3 frame = dmat3(1));
    Shape& Box(int part, int region, dvec3 c, dvec3 half, double round, bool blend = true, dmat3 frame = dmat3(1));
    Shape& Cylinder(int part, int region, dvec3 c, double radius, double halfHeight, double round, bool blend = false,
                    dmat3 frame = dmat3(1));
    Shape& Torus(int part, int region, dvec3 c, double major, double minor, bool blend = false);
    void Seed(const dvec3& p, const Rgb& c, double spacing = 0.8);

    // Key points, valid after BuildBody.
    double sy = 1;
    dvec3 headC{0}, headR{0.1};
    dvec3 shoulder[2], elbow[2], wrist[2], hip[2], knee[2], ankle[2], hand[2];
    dvec3 armDir[2], foreDir[2];
    double pelvisY = 0, waistY = 0, chestY = 0, neckY = 0, shoulderY = 0, lift = 0.03;

    /// Joints, body solids and the style's clothing heights from the proportions.
    void BuildBody();
    /// Bones, ragdoll bodies and the face, once the look is dressed.
    void Finish();

    // Headwear (doll_look_wear.cpp).
    void Helmet(const Rgb& c, double brow = 0.28, double grow = 1.12);
    void FullHelm(const Rgb& c, const Rgb& slit);
    void Horns(const Rgb& c, double size = 1.0);
    void Crown(const Rgb& gold, const Rgb& gem, int spikes = 5);
    void BrimHat(const Rgb& c, const Rgb& band, double brim, double crownR, double crownH, double tilt = 0);
    void ConeHat(const Rgb& c, const Rgb& brimC, double height, double lean);
    void Cap(const Rgb& c, const Rgb& visor);
    void Beanie(const Rgb& c, const Rgb& pom);
    void Bubble(const Rgb& white, const Rgb& visor);
    void Nemes(const Rgb& a, const Rgb& b);
    void Antenna(const Rgb& c, const Rgb& ball);
    // Hair and face.
    void Beard(const Rgb& c, double size = 1.0);
    void LongHair();
    void Ponytail();
    void Bun();
    void Afro(const Rgb& c);
    void Mohawk();
    void Nose(const Rgb& c, double r);
    void RoundEars(const Rgb& c, double r);
    void Glasses(const Rgb& c);
    void EyePatch(const Rgb& c);
    // Clothes, armour and gear.
    void Shield(const Rgb& rim, const Rgb& field, const Rgb& boss, bool cross, double radius = 0.17);
    void Sword(const Rgb& blade, const Rgb& hilt, double length = 0.55);
    void ShoulderPads(const Rgb& c, bool spikes, const Rgb& spike, double size = 1.0);
    void Backpack(const Rgb& c, double w = 0.13, double h = 0.17);
    void Cape(const Rgb& c, double length);
    void Scarf(const Rgb& c);
    void Collar(const Rgb& c);
    void Skirt(const Rgb& c, double lengthFrac);
    void Belt(const Rgb& c, const Rgb& buckle);
    void Buttons(int n, const Rgb& c);
    /// A gem on the chest's front: across is a share of the chest's half width, rise a height above the chest joint.
    void ChestGem(const Rgb& c, double across, double rise);
    /// The shorts end this far (for a 1.8 m doll) below the hips.
    void ShortsBelowHip(double drop);

    // Props only one or two looks wear (doll_look_props.cpp).
    void ChefHat(const Rgb& c);
    void NeckFlap(const Rgb& c);
    void HatBrim(const Rgb& c);
    void CrestHorns(const Rgb& c);
    void BoxHead(const Rgb& c, const Rgb& visor);
    void Scar(const Rgb& c);
    void Crest(const Rgb& c);
    void Plume(const Rgb& c);
    void SantaHat(const Rgb& c, const Rgb& trim);
    void PumpkinHead(const Rgb& c, const Rgb& stem, const Rgb& glow);
    void CarrotNose(const Rgb& c);
    void BoxingGloves(const Rgb& c);
    void PandaPatches(const Rgb& c);
    void Sprinkles(const Rgb& a, const Rgb& b);
    void Earrings(const Rgb& c);
    void BrowGem(const Rgb& c);

private:
    void Skeleton();
    void Ragdoll();
    void Face();

    DollDesign& d_;
    Rng& rng_;
    std::shared_ptr<DollDesign::Style> st_;
};

}  // namespace assetgen
