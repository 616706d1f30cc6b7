// Props only one or two looks wear: the chef's toque, the samurai's crest, the robot's box head, the
// pumpkin's lantern head and the like. Shapes and balls placed on the built body, like the wear.
#include "tools/assetgen/doll_look_builder.h"

namespace assetgen {

// A tall white toque: a band and a puffed top.
void Builder::ChefHat(const Rgb& c) {
    Cylinder(kHead, Plain(c), headC + dvec3(0, headR.y * 1.05, 0), headR.x * 1.05, 0.07, 0.03);
    Ellipsoid(kHead, Plain(c), headC + dvec3(0, headR.y * 1.55, 0), dvec3(headR.x * 1.35, 0.075, headR.z * 1.3), false);
}

// The wide flap at the back of a fire helmet.
void Builder::NeckFlap(const Rgb& c) {
    Box(kHead, Plain(c), headC + dvec3(0, headR.y * 0.15, headR.z * 0.9), dvec3(headR.x * 1.1, 0.012, 0.06), 0.01,
        false);
}

// A flat brim round a pith helmet.
void Builder::HatBrim(const Rgb& c) {
    Cylinder(kHead, Plain(c), headC + dvec3(0, headR.y * 0.12, 0), headR.x * 1.75, 0.01, 0.008);
}

// Two thin horns rising from the front of a samurai helmet.
void Builder::CrestHorns(const Rgb& c) {
    for (const double x : {1.0, -1.0})
        Cone(kHead, Plain(c), headC + dvec3(x * 0.03, headR.y * 0.9, -headR.z * 0.8),
             headC + dvec3(x * 0.12, headR.y * 1.5, -headR.z * 1.0), 0.014, 0.008, false);
}

// A robot's box head with a dark visor strip across it.
void Builder::BoxHead(const Rgb& c, const Rgb& visor) {
    Box(kHead, Plain(c), headC, headR * dvec3(1.02, 0.95, 1.0), 0.035, false);
    Box(kHead, Plain(visor), headC + dvec3(0, headR.y * 0.12, -headR.z * 0.98), dvec3(headR.x * 0.8, 0.03, 0.012), 0.01,
        false);
}

// A stitched scar across the chest.
void Builder::Scar(const Rgb& c) {
    Box(kChest, Plain(c), dvec3(body.chestW * 0.2, chestY + 0.2 * sy, -body.chestD * 0.95), dvec3(0.05, 0.012, 0.01),
        0.006, false);
}

// A gladiator's crest running front to back over the helmet.
void Builder::Crest(const Rgb& c) {
    Ellipsoid(kHead, Plain(c), headC + dvec3(0, headR.y * 1.25, 0.01), dvec3(0.025, 0.06, headR.z * 1.1), false);
}

// A knight's plume on top of the full helm.
void Builder::Plume(const Rgb& c) {
    Ellipsoid(kHead, Plain(c), headC + dvec3(0, headR.y * 1.3, 0.02), dvec3(0.022, 0.07, headR.z * 1.0), false);
}

// A drooping cone hat with a fur trim and a bobble.
void Builder::SantaHat(const Rgb& c, const Rgb& trim) {
    Cone(kHead, Plain(c), headC + dvec3(0, headR.y * 0.55, 0), headC + dvec3(0.04, headR.y * 1.9, 0.1), headR.x * 1.08,
         0.02, false);
    Torus(kHead, Plain(trim), headC + dvec3(0, headR.y * 0.55, 0), headR.x * 1.02, 0.035);
    Ellipsoid(kHead, Plain(trim), headC + dvec3(0.04, headR.y * 1.92, 0.1), dvec3(0.04), false);
}

// A lantern pumpkin over the head, its stem, and glowing eyes and grin.
void Builder::PumpkinHead(const Rgb& c, const Rgb& stem, const Rgb& glow) {
    Ellipsoid(kHead, Plain(c), headC + dvec3(0, 0.01, 0), headR * dvec3(1.4, 1.05, 1.25), false);
    Cone(kHead, Plain(stem), headC + dvec3(0, headR.y * 1.0, 0), headC + dvec3(0.02, headR.y * 1.4, 0), 0.02, 0.014,
         false);
    for (int side = 0; side < 2; ++side)
        Seed(headC + dvec3((side ? -1 : 1) * headR.x * 0.5, headR.y * 0.15, -headR.z * 1.25), glow);
    for (int i = -2; i <= 2; ++i)
        Seed(headC + dvec3(i * headR.x * 0.25, -headR.y * (0.45 - 0.08 * (i * i) / 4.0), -headR.z * 1.25), glow);
}

// A snowman's carrot, pointing forward.
void Builder::CarrotNose(const Rgb& c) {
    Cone(kHead, Plain(c), headC + dvec3(0, -headR.y * 0.1, -headR.z * 0.9),
         headC + dvec3(0, -headR.y * 0.14, -headR.z * 1.6), 0.02, 0.006, false);
}

// Round boxing gloves over both hands.
void Builder::BoxingGloves(const Rgb& c) {
    for (int side = 0; side < 2; ++side)
        Ellipsoid(side == 0 ? kLowerArmL : kLowerArmR, Plain(c), hand[side], dvec3(0.075), false);
}

// A panda's dark patches round the eyes.
void Builder::PandaPatches(const Rgb& c) {
    for (int side = 0; side < 2; ++side) {
        const double x = side ? -1 : 1;
        Seed(headC + dvec3(x * headR.x * 0.55, headR.y * 0.02, -headR.z * 0.85), c);
        Seed(headC + dvec3(x * headR.x * 0.3, -headR.y * 0.1, -headR.z * 0.95), c);
    }
}

// A row of sweets across the hair, alternating two colours.
void Builder::Sprinkles(const Rgb& a, const Rgb& b) {
    for (int i = 0; i < 5; ++i) Seed(headC + dvec3(-0.08 + i * 0.04, headR.y * 0.75, -headR.z * 0.55), i % 2 ? b : a);
}

// Three studs along the left shoulder.
void Builder::Earrings(const Rgb& c) {
    for (int i = 0; i < 3; ++i) Seed(dvec3(body.shoulderW * 0.9, shoulderY + 0.02 - i * 0.0, -0.02 + i * 0.04), c);
}

// A jewel on the brow.
void Builder::BrowGem(const Rgb& c) {
    Seed(headC + dvec3(0, headR.y * 0.55, -headR.z * 1.1), c);
}

}  // namespace assetgen
