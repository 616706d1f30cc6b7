// What a doll can wear, placed on the built body: headwear, hair and face pieces, clothes, armour and
// weapons. Each piece adds its solids (and balls placed by hand) and tells the style what it covers.
#include <cmath>

#include "tools/assetgen/doll_look_builder.h"

namespace assetgen {

// ---- Headwear ----

void Builder::Helmet(const Rgb& c, double brow, double grow) {
    // An enlarged copy of the head's ellipsoid with its lower part cut away. Shape::Distance drops
    // the side the clip normal points to, so a downward normal keeps what lies above the brow.
    Shape& s = Ellipsoid(kHead, Plain(c), headC + dvec3(0, 0.01, 0.005), headR * grow, false);
    s.clipped = true;
    // brow is a fraction of the head's half height, measured up from its centre: Cap's 0.3 puts
    // the rim 30% of the way to the top.
    s.clipPoint = headC + dvec3(0, brow * headR.y, 0);
    s.clipNormal = dvec3(0, -1, 0);
}

// Unlike Helmet, this shell isn't clipped, so it surrounds the head on all sides, and face is
// cleared. Its two colours travel through the style, because rFullHelm takes the place of a single
// Plain colour.
void Builder::FullHelm(const Rgb& c, const Rgb& slit) {
    st().helm = c;
    st().helm2 = slit;
    Ellipsoid(kHead, rFullHelm, headC + dvec3(0, 0.005, 0), headR * dvec3(1.13, 1.1, 1.13), false);
    face = false;
}

// Each horn is two cones that share the point mid and the radius there, so no step shows at the
// bend. At size 1 the tip ends 0.09 further out and 0.16 higher than the base. The tip radius
// stays 0.008 at any size.
void Builder::Horns(const Rgb& c, double size) {
    for (int s = 0; s < 2; ++s) {
        const double x = (s == 0 ? 1 : -1);
        const dvec3 base = headC + dvec3(x * headR.x * 0.92, headR.y * 0.35, 0);
        const dvec3 mid = base + dvec3(x * 0.07, 0.06, 0) * size;
        const dvec3 tip = mid + dvec3(x * 0.02, 0.1, -0.01) * size;
        Cone(kHead, Plain(c), base, mid, 0.036 * size, 0.026 * size, false);
        Cone(kHead, Plain(c), mid, tip, 0.026 * size, 0.008, false);
    }
}

void Builder::Crown(const Rgb& gold, const Rgb& gem, int spikes) {
    const double y = headC.y + headR.y * 0.62;
    Cylinder(kHead, Plain(gold), dvec3(headC.x, y, headC.z), headR.x * 1.02, 0.032 * sy, 0.008);
    for (int i = 0; i < spikes; ++i) {
        // The spikes are centred on 90 degrees, which dir turns into -z, the front. With five
        // spikes the angles run from 0.14 pi to 0.86 pi, about 25 to 155 degrees. With none the
        // loop is skipped, so the division by spikes can't meet a zero.
        const double a = kPi * (0.5 + 0.9 * (i - (spikes - 1) / 2.0) / spikes);  // front arc
        const dvec3 dir(std::cos(a), 0, -std::sin(a));
        const dvec3 base = dvec3(headC.x, y + 0.02 * sy, headC.z) + dir * headR.x * 0.98;
        Cone(kHead, Plain(gold), base, base + dvec3(0, 0.075 * sy, 0) + dir * 0.012, 0.022, 0.008, false);
    }
    // The gems only need to start near the band: CoverSurface projects seeds onto the surface
    // before it picks other balls.
    Seed(dvec3(headC.x, y, headC.z - headR.z * 1.1), gem, 0.7);
    Seed(dvec3(headC.x + headR.x * 0.75, y, headC.z - headR.z * 0.8), gem, 0.7);
    Seed(dvec3(headC.x - headR.x * 0.75, y, headC.z - headR.z * 0.8), gem, 0.7);
}

void Builder::BrimHat(const Rgb& c, const Rgb& band, double brim, double crownR, double crownH, double tilt) {
    const double y = headC.y + headR.y * 0.55;
    dmat3 frame(1);
    // tilt is in degrees about the x axis. The transpose of a rotation is its inverse, so frame
    // leads from the doll's axes into the tilted hat's own, the direction in which Shape::Distance
    // applies toLocal.
    if (tilt != 0) {
        const double t = tilt * kPi / 180;
        frame = glm::transpose(
            dmat3(dvec3(1, 0, 0), dvec3(0, std::cos(t), std::sin(t)), dvec3(0, -std::sin(t), std::cos(t))));
    }
    Cylinder(kHead, Plain(c), dvec3(0, y, headC.z), brim, 0.012, 0.01, false, frame);
    // crownH is the full height, while a cylinder is given half of it. Using the same half to
    // raise the centre puts the crown's bottom level with the brim.
    Cylinder(kHead, Plain(c), dvec3(0, y + crownH * 0.5, headC.z + 0.005), crownR, crownH * 0.5, 0.025, false, frame);
    // The band is 0.006 wider than the crown. That makes it the nearest shape there, and BodyField
    // gives a ball to the nearest shape, so the band's colour wins.
    Cylinder(kHead, Plain(band), dvec3(0, y + 0.03, headC.z + 0.005), crownR + 0.006, 0.02, 0.008, false, frame);
}

// lean shifts only the tip along z. The front is -z, so a positive lean bends the hat backwards.
void Builder::ConeHat(const Rgb& c, const Rgb& brimC, double height, double lean) {
    const double y = headC.y + headR.y * 0.5;
    Cylinder(kHead, Plain(brimC), dvec3(0, y, headC.z), headR.x * 2.0, 0.012, 0.01);
    Cone(kHead, Plain(c), dvec3(0, y + 0.03, headC.z), dvec3(0, y + height, headC.z + lean), headR.x * 1.05, 0.012,
         false);
}

void Builder::Cap(const Rgb& c, const Rgb& visor) {
    // The rim is cut at 0.3 of the head's half height and the visor sits at 0.33, just above the
    // cut, so the two meet. Change them together.
    Helmet(c, 0.3, 1.07);
    Box(kHead, Plain(visor), headC + dvec3(0, headR.y * 0.33, -headR.z * 1.05), dvec3(headR.x * 0.8, 0.01, 0.06), 0.009,
        false);
}

void Builder::Beanie(const Rgb& c, const Rgb& pom) {
    Helmet(c, 0.25, 1.09);
    // The pom's centre lies close to the top of the 1.09 shell, so about half of the ball is sunk
    // into the hat and no gap opens.
    Ellipsoid(kHead, Plain(pom), headC + dvec3(0, headR.y * 1.12, 0), dvec3(0.04), false);
}

// As in FullHelm, the colours go through the style and face is cleared, but the shell is much
// wider, at 1.38 times the head.
void Builder::Bubble(const Rgb& white, const Rgb& visor) {
    st().helm = white;
    st().visor = visor;
    Ellipsoid(kHead, rBubble, headC + dvec3(0, 0.01, 0), headR * 1.38, false);
    face = false;
}

void Builder::Nemes(const Rgb& a, const Rgb& b) {
    st().nemes1 = a;
    st().nemes2 = b;
    Shape& s = Ellipsoid(kHead, rNemes, headC + dvec3(0, 0.0, 0.012), headR * dvec3(1.12, 1.08, 1.1), false);
    // The normal points forwards, so whatever lies more than 0.55 of the head's depth in front of
    // its centre is removed, which leaves an opening for the face.
    s.clipped = true;
    s.clipPoint = headC + dvec3(0, 0, -headR.z * 0.55);
    s.clipNormal = dvec3(0, 0, -1);
    // The cloth at the back hangs from 0.4 to 1.8 half heights below the head's centre, so it
    // overlaps the clipped shell.
    Box(kHead, rNemes, headC + dvec3(0, -headR.y * 1.1, headR.z * 0.4), dvec3(headR.x * 1.2, headR.y * 0.7, 0.03), 0.02,
        false);
}

void Builder::Antenna(const Rgb& c, const Rgb& ball) {
    Cone(kHead, Plain(c), headC + dvec3(0, headR.y * 0.9, 0), headC + dvec3(0, headR.y * 0.9 + 0.12, 0), 0.012, 0.012,
         false);
    // The ball's centre is 0.02 past the rod's end and its radius is 0.03, so the end is buried in
    // it.
    Ellipsoid(kHead, Plain(ball), headC + dvec3(0, headR.y * 0.9 + 0.14, 0), dvec3(0.03), false);
}

// ---- Hair and face ----

void Builder::Beard(const Rgb& c, double size) {
    // The beard is recorded in the style as well as built as a solid, so keep both when changing
    // it.
    st().beard = true;
    st().beardColour = c;
    Ellipsoid(kHead, Plain(c), headC + dvec3(0, -headR.y * 0.72, -headR.z * 0.55), dvec3(0.07, 0.07, 0.05) * size);
}

void Builder::LongHair() {
    st().hairStyle = kLongHair;
    Ellipsoid(kHead, rHair, headC + dvec3(0, -headR.y * 0.35, headR.z * 0.35),
              dvec3(headR.x * 1.05, headR.y * 1.05, headR.z * 0.75));
}

void Builder::Ponytail() {
    // Starts inside the back of the head, at 0.95 of its depth, so the tail grows out without a
    // gap, then falls and moves away from the neck.
    Cone(kHead, rHair, headC + dvec3(0, headR.y * 0.3, headR.z * 0.95), headC + dvec3(0, -headR.y * 0.9, headR.z * 1.3),
         0.045, 0.03, false);
}

void Builder::Bun() {
    Ellipsoid(kHead, rHair, headC + dvec3(0, headR.y * 0.95, headR.z * 0.35), dvec3(0.05));
}

void Builder::Afro(const Rgb& c) {
    Shape& s = Ellipsoid(kHead, Plain(c), headC + dvec3(0, headR.y * 0.3, headR.z * 0.1),
                         headR * dvec3(1.45, 1.2, 1.35), false);
    s.clipped = true;
    s.clipPoint = headC + dvec3(0, headR.y * 0.22, -headR.z * 0.45);
    // The slanted cut takes away the lower front and keeps the hair above and behind the face. The
    // normal must have unit length, since Shape::Distance uses the dot product with it as a
    // distance.
    s.clipNormal = glm::normalize(dvec3(0, -1, -1.2));
}

void Builder::Mohawk() {
    st().hairStyle = kMohawk;
    Ellipsoid(kHead, rHair, headC + dvec3(0, headR.y * 0.85, headR.z * 0.1), dvec3(0.022, 0.09, headR.z * 0.95), false);
}

void Builder::Nose(const Rgb& c, double r) {
    Ellipsoid(kHead, Plain(c), headC + dvec3(0, -headR.y * 0.12, -headR.z * 1.02), dvec3(r), false);
}

void Builder::RoundEars(const Rgb& c, double r) {
    for (int s = 0; s < 2; ++s)
        Ellipsoid(kHead, Plain(c), headC + dvec3((s == 0 ? 1 : -1) * headR.x * 0.75, headR.y * 0.85, 0.0),
                  dvec3(r, r, r * 0.6), false);
}

// The glasses are five seeds and no solid: two on each side and one as the bridge. Relaxation
// leaves seeds in place, so the line of the frame survives.
void Builder::Glasses(const Rgb& c) {
    for (int s = 0; s < 2; ++s) {
        const double x = (s == 0 ? 1 : -1);
        Seed(headC + dvec3(x * headR.x * 0.36, headR.y * 0.08, -headR.z), c, 0.8);
        Seed(headC + dvec3(x * headR.x * 0.62, headR.y * 0.1, -headR.z * 0.8), c, 0.8);
    }
    Seed(headC + dvec3(0, headR.y * 0.1, -headR.z), c, 0.8);
    face = false;
}

void Builder::EyePatch(const Rgb& c) {
    patch = c;
    hasPatch = true;
}

// ---- Clothes, armour and gear ----

void Builder::Shield(const Rgb& rim, const Rgb& field, const Rgb& boss, bool cross, double radius) {
    // Held a little in front of the forearm, turned mostly towards the front.
    const dvec3 n = glm::normalize(dvec3(0.45, 0, -1));
    // Index 0 is the left side. The centre starts halfway along the forearm and moves out along n
    // by a little more than the arm's radius, which keeps the disc clear of the arm.
    const dvec3 c = glm::mix(elbow[0], wrist[0], 0.5) + n * (body.armR * 0.9 + 0.03) + dvec3(0.02, 0, 0);
    DollDesign::Style& s = st();
    // The style gets the same centre, normal and radius as the solid below. Change one without the
    // other and the pattern no longer matches the disc.
    s.shieldC = c;
    s.shieldN = n;
    s.shieldR = radius;
    s.shieldRim = rim;
    s.shieldField = field;
    s.shieldBoss = boss;
    s.shieldCross = cross;
    // The disc's axis is x: a cylinder turned so that its y axis points along x.
    Cylinder(kLowerArmL, rShield, c, radius, 0.014, 0.012, false, FrameAlong(n));
}

void Builder::Sword(const Rgb& blade, const Rgb& hilt, double length) {
    const dvec3 grip = hand[1];
    // The parts are laid out along dir from the grip: the handle covers -0.06 to 0.06, the guard
    // sits at 0.075 and the blade starts at 0.09. With a length of 0.5 the blade's centre is at
    // 0.34 and its tip at 0.59.
    const dvec3 dir = glm::normalize(dvec3(-0.5, -0.45, -0.75));  // held out, forward and down
    Cone(kLowerArmR, Plain(hilt), grip - dir * 0.06, grip + dir * 0.06, 0.02, 0.02, false);
    Box(kLowerArmR, Plain(hilt), grip + dir * 0.075, dvec3(0.018, 0.018, 0.09), 0.012, false, FrameAlong(dir));
    Box(kLowerArmR, Plain(blade), grip + dir * (0.09 + length / 2), dvec3(0.035, length / 2, 0.01), 0.008, false,
        FrameAlong(dir));
}

void Builder::ShoulderPads(const Rgb& c, bool spikes, const Rgb& spike, double size) {
    for (int s = 0; s < 2; ++s) {
        // The pad belongs to the upper arm, not the chest, so its balls are grouped with the
        // arm's.
        const int part = s == 0 ? kUpperArmL : kUpperArmR;
        const dvec3 c0 = shoulder[s] + dvec3((s == 0 ? 1 : -1) * 0.015, 0.03, 0);
        Ellipsoid(part, Plain(c), c0, dvec3(0.085, 0.055, 0.085) * size, false);
        if (spikes)
            Cone(part, Plain(spike), c0 + dvec3(0, 0.04, 0) * size, c0 + dvec3((s == 0 ? 0.04 : -0.04), 0.14, 0) * size,
                 0.025 * size, 0.006, false);
    }
}

void Builder::Backpack(const Rgb& c, double w, double h) {
    // w and h are half sizes. The centre lies one half depth behind the chest, so the inner face
    // just reaches body.chestD.
    Box(kChest, Plain(c), dvec3(0, chestY + 0.1 * sy, body.chestD + 0.06), dvec3(w, h, 0.06), 0.04, false);
}

void Builder::Cape(const Rgb& c, double length) {
    const double top = shoulderY + 0.01;
    // length is the full drop: half of it places the centre and half is the box's extent, so the
    // upper edge stays at top whatever the length.
    Box(kChest, Plain(c), dvec3(0, top - length / 2, body.chestD + 0.025),
        dvec3(body.shoulderW + 0.02, length / 2, 0.012), 0.01, false);
}

void Builder::Scarf(const Rgb& c) {
    // The ring's inner edge is at neckR - 0.02, inside the neck, so the scarf sits tight. Collar's
    // is at neckR + 0.022 and stands off.
    Torus(kChest, Plain(c), dvec3(0, neckY + 0.015, 0.0), body.neckR + 0.01, 0.03);
}

void Builder::Collar(const Rgb& c) {
    Torus(kChest, Plain(c), dvec3(0, neckY - 0.01, 0.0), body.neckR + 0.05, 0.028);
}

void Builder::Skirt(const Rgb& c, double lengthFrac) {
    // A flared cone cut flat at the hem.
    const double top = waistY - 0.065 * sy;
    // lengthFrac runs from the waistband to the knee: 0 gives no length, 0.5 ends halfway and 1
    // ends at the knee.
    const double bottom = top - (top - knee[0].y) * lengthFrac;
    const double hemR = body.pelvisW + 0.035 + 0.06 * lengthFrac;
    // A round cone ends in a sphere, so the lower end is put half a hem radius below the hem and
    // the clip plane slices through it. Without that shift the skirt would be cut nearer the
    // sphere's middle.
    Shape& s = Cone(kPelvis, Plain(c), dvec3(0, top, 0.005), dvec3(0, bottom - hemR * 0.5, 0.005), body.pelvisW + 0.012,
                    hemR, false);
    s.clipped = true;
    s.clipPoint = dvec3(0, bottom, 0);
    s.clipNormal = dvec3(0, -1, 0);
}

void Builder::Belt(const Rgb& c, const Rgb& buckle) {
    DollDesign::Style& s = st();
    s.hasBelt = true;
    s.belt = c;
    // The belt adds no solid: it is a band of heights in the style, with beltY0 the lower edge.
    // Only the buckle is a ball, seeded halfway between the edges.
    s.beltY0 = waistY - 0.075 * sy;
    s.beltY1 = waistY - 0.035 * sy;
    Seed(dvec3(0, (s.beltY0 + s.beltY1) / 2, -body.pelvisD - 0.05), buckle, 0.8);
}

void Builder::Buttons(int n, const Rgb& c) {
    // Buttons go downwards: three of them sit 0.2, 0.125 and 0.05 times sy above chestY. They
    // start well in front of the chest and are pulled back onto the surface when it is covered.
    for (int i = 0; i < n; ++i) Seed(dvec3(0, chestY + 0.2 * sy - i * 0.075 * sy, -body.chestD - 0.1), c, 0.8);
}

void Builder::ChestGem(const Rgb& c, double across, double rise) {
    // across is a signed fraction of the chest's width; positive values are on the doll's left.
    Seed(dvec3(body.chestW * across, chestY + rise * sy, -body.chestD - 0.05), c);
}

void Builder::ShortsBelowHip(double drop) {
    st().shortsY = hip[0].y - drop * sy;
}

}  // namespace assetgen
