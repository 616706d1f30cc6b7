// The colouring rules of a look: each body region asks the style what colour a ball at p wears
// (hair line, mask, sleeves, torso pattern, shorts, boots, shield rings, helmet slits).
#include "tools/assetgen/doll_look_style.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace assetgen {

// Each byte becomes a channel from 0 to 1: in 0x3D7BD9 red is 0x3D, 61 / 255, about 0.24.
Rgb Hex(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// Only the upper end is limited, so k should not be negative: 0.6 times 2 gives 1, not 1.2.
Rgb Scale(const Rgb& a, double k) {
    return {std::min(1.0, a.r * k), std::min(1.0, a.g * k), std::min(1.0, a.b * k)};
}

namespace {

// Mixes the three cell numbers into the seed one after another, so their order counts. The
// arithmetic is unsigned and may wrap, and the same cell and seed give the same result on every
// run.
std::uint64_t Hash3(std::int64_t x, std::int64_t y, std::int64_t z, std::uint64_t seed) {
    std::uint64_t h = seed ^ 0x9E3779B97F4A7C15ull;
    for (const std::int64_t v : {x, y, z}) {
        h ^= static_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

// Blotchy value noise in [0, 1) with cells of the given size.
double Blotch(const dvec3& p, double cell, std::uint64_t seed) {
    // Every point of a cell gets the same value, which makes the blotches. Floor, unlike a plain
    // cast, keeps the cells beside zero apart: with cell 0.06, x = 0.05 is in cell 0 and x = -0.01
    // in cell -1.
    const dvec3 q = p / cell;
    // Dropping 11 of the 64 bits leaves 53, which a double holds exactly, so the product stays
    // below 1.
    return static_cast<double>(Hash3(static_cast<std::int64_t>(std::floor(q.x)),
                                     static_cast<std::int64_t>(std::floor(q.y)),
                                     static_cast<std::int64_t>(std::floor(q.z)), seed) >>
                               11) *
           0x1.0p-53;
}

}  // namespace

Rgb DollDesign::Style::Head(const dvec3& p) const {
    // In units of the head's radii, with the surface near length 1; up is +y and the face looks
    // towards -z. The limits below therefore fit any head size.
    const dvec3 q = (p - headC) / headR;
    if (maskStyle == kHood) {
        // The hood leaves only an opening round the eyes and hides hair and beard, so it is
        // settled first.
        if (q.y > -0.05 && q.y < 0.36 && q.z < -0.3 && std::abs(q.x) < 0.85) return skin;
        return mask;
    }
    // The ears' area, kept free of hair and beard below.
    const bool ear = std::abs(q.x) > 0.78 && q.y < 0.28 && q.y > -0.45 && std::abs(q.z) < 0.45;
    if (hairStyle == kMohawk) {
        if (std::abs(q.x) < 0.2 && q.y > -0.1 && q.z > -0.85) return hair;
    } else if (hairStyle != kNoHair) {
        // t runs from 0 at the face to 1 at the back. The clamp matters because std::pow of a
        // negative base with a fractional exponent is not a number.
        const double t = std::clamp((q.z + 1) / 2, 0.0, 1.0);
        // The hair line falls from 0.36 at the forehead to -0.62 at the nape; halfway, at t = 0.5,
        // it is about -0.20. A crew cut lifts the whole line by 0.18.
        double line = 0.36 + (-0.62 - 0.36) * std::pow(t, 0.8);
        if (hairStyle == kCrewCut) line += 0.18;
        if (q.y > line && !ear) return hair;
        if (hairStyle == kLongHair && q.z > 0.05 && !ear) return hair;
    }
    // Hair has already returned, so it lies over the band and the mask, and both of them lie over
    // the beard.
    if (maskStyle == kEyeBand && q.y > 0.0 && q.y < 0.4 && q.z < 0.2) return mask;
    if (maskStyle == kFaceMask && q.y < -0.15 && q.y > -0.85 && q.z < -0.2) return mask;
    if (beard && q.y < -0.2 && q.z < 0.35 && !ear) {
        const bool mouth = q.y > -0.62 && q.y < -0.3 && std::abs(q.x) < 0.3 && q.z < -0.6;
        if (!mouth) return beardColour;
    }
    return skin;
}

Rgb DollDesign::Style::Torso(const dvec3& p) const {
    const bool front = p.z < 0;
    const double ax = std::abs(p.x);
    // The first rule that matches wins: belt, then bare skin and cut-outs, then the pattern, then
    // the plain top.
    if (hasBelt && p.y > beltY0 && p.y < beltY1) return belt;
    if (pattern == kBare) return skin;
    if (sleeve == kSleeveless && ax > chestW * 0.62 && p.y > shoulderY - 0.11) return skin;
    const double neckDepth = pattern == kVNeck ? 0.13 - ax * 1.3 : 0.03;
    if (front && ax < 0.1 && p.y > neckY - neckDepth) return skin;
    switch (pattern) {
        case kStripes:
            // Odd bands take top2: with stripe 0.07, y = 1.30 is in band 18 (top) and y = 1.35 in
            // band 19 (top2). The stripe height must not be zero.
            return (static_cast<int>(std::floor(p.y / stripe)) & 1) ? top2 : top;
        case kLogo:
            if (front && std::hypot(p.x - logoC.x, p.y - logoC.y) < logoR) return logo;
            break;
        case kOpenJacket:
            if (front && ax < 0.05) return top2;
            break;
        case kPlates:
            if (std::fmod(p.y + 10.0, 0.09) < 0.018) return top2;
            break;
        case kCamo: {
            const double n = Blotch(p + dvec3(0.013), 0.06, noise);
            if (n < 0.3) return top2;
            if (n > 0.8) return Scale(top, 0.75);
            break;
        }
        case kTorn:
            if (Blotch(p, 0.05, noise) < 0.22) return skin;
            break;
        case kBib:
            if (p.y < shoulderY - 0.13 && ax < 0.11 && front) return bottom;
            // The straps have no front test, so they run over the back as well.
            if (std::abs(ax - 0.085) < 0.022 && p.y >= shoulderY - 0.13) return bottom;
            break;
        case kSash:
            if (std::abs(-p.x * 0.9 + (p.y - chestY)) < 0.045) return top2;
            break;
        case kTwoTone:
            if (p.y > chestY) return top2;
            break;
        default:
            break;
    }
    return top;
}

Rgb DollDesign::Style::Arm(const dvec3& p, bool lower) const {
    const int side = p.x > 0 ? 0 : 1;
    const dvec3 a = lower ? elbow[side] : shoulder[side];
    const dvec3 b = lower ? wrist[side] : elbow[side];
    // How far p lies along the bone, 0 at the upper joint and 1 at the lower. The two joints must
    // differ, or this divides by zero.
    const double t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0, 1.0);
    if (lower) {
        if (gloves && t > 0.7) return glove;
        if (sleeve == kLongSleeves) return cuffs && t > 0.82 ? cuff : top;
        return skin;
    }
    if (pattern == kBare) return skin;
    if (sleeve == kLongSleeves) return top;
    // A striped short sleeve ends in a band of top2: with sleeveShort 0.55 it covers t from 0.40
    // to 0.55.
    if (sleeve == kShortSleeves && t < sleeveShort) return (pattern == kStripes && t > sleeveShort - 0.15) ? top2 : top;
    return skin;
}

Rgb DollDesign::Style::Leg(const dvec3& p) const {
    // From the outside in: boots hide socks, and socks hide the trouser legs.
    if (boots && p.y < bootY) return boot;
    if (socks && p.y < sockY) return sock;
    if (legs == kTrousers) return bottom;
    if (legs == kShorts && p.y > shortsY) return bottom;
    return skin;
}

Rgb DollDesign::Style::Shield(const dvec3& p) const {
    const dvec3 d = p - shieldC;
    // Takes away the part along the normal, leaving the distance within the shield's face; shieldN
    // must have length 1 for this to hold.
    const dvec3 planar = d - shieldN * glm::dot(d, shieldN);
    const double r = glm::length(planar) / shieldR;
    if (r > 0.82) return shieldRim;
    if (r < 0.22) return shieldBoss;
    // The cross's arms are measured along y and z, which suits a shield facing along x.
    if (shieldCross && (std::abs(planar.y) < 0.1 * shieldR || std::abs(planar.z) < 0.1 * shieldR)) return shieldRim;
    return shieldField;
}

Rgb DollDesign::Style::FullHelm(const dvec3& p) const {
    const dvec3 q = (p - headC) / headR;
    if (q.z < -0.35 && q.y > -0.02 && q.y < 0.22) return helm2;
    if (q.z < -0.5 && std::abs(q.x) < 0.1 && q.y < -0.02) return helm2;
    return helm;
}

Rgb DollDesign::Style::Bubble(const dvec3& p) const {
    const dvec3 q = (p - headC) / headR;
    if (q.z < -0.25 && q.y > -0.75 && q.y < 0.75 && std::abs(q.x) < 0.95) return visor;
    return helm;
}

Rgb DollDesign::Colour(const Shape& s, const dvec3& p) const {
    const Style& st = *style;
    // Region numbers from kPlainRegion up are places in the palette, so they must be handled
    // before the switch on body regions.
    if (s.region >= kPlainRegion) return palette[static_cast<std::size_t>(s.region - kPlainRegion)];
    switch (s.region) {
        case rSkin:
            return st.skin;
        case rHead:
            return st.Head(p);
        case rNeck:
            if (st.maskStyle == kHood) return st.mask;
            if (st.hairStyle == kLongHair && p.z > 0.02) return st.hair;
            return st.skin;
        case rTorso:
            return st.Torso(p);
        case rHips:
            // The belt is tested here too, since below the hem Torso() is not asked.
            if (st.hasBelt && p.y > st.beltY0 && p.y < st.beltY1) return st.belt;
            if (p.y > st.hemY) return st.Torso(p);
            return st.legs == kBareLegs ? st.skin : st.bottom;
        case rUpperArm:
            return st.Arm(p, false);
        case rLowerArm:
            return st.Arm(p, true);
        case rHand:
            return st.gloves ? st.glove : st.skin;
        case rUpperLeg:
        case rLowerLeg:
            return st.Leg(p);
        case rFoot:
            if (p.y < st.lift + 0.012) return st.sole;
            return st.boots ? st.boot : st.shoes;
        case rHair:
            return st.hair;
        case rShield:
            return st.Shield(p);
        case rFullHelm:
            return st.FullHelm(p);
        case rBubble:
            return st.Bubble(p);
        case rNemes:
            // Bands 0.035 high; the added 100 is even, so it does not swap the two colours.
            return (static_cast<int>(std::floor((p.y - st.headC.y) / 0.035 + 100)) & 1) ? st.nemes1 : st.nemes2;
        default:
            return st.skin;
    }
}

}  // namespace assetgen
