// The dolls' looks. A builder turns body proportions into joints and body solids; each layout level
// has a theme (clothes, palette, accessories) that varies per stage, a boss version on stage 5 of a
// normal level, and reward levels get treasure-like looks of their own. Doll space: metres, y up,
// the doll faces −z (towards the camera), its left side is +x, its feet stand on y = 0.
#include "tools/assetgen/doll_look.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assetgen/rng.h"

namespace assetgen {

const std::array<BoneInfo, kPartCount> kBones{{
    {"Pelvis", -1},
    {"spine", kPelvis},
    {"spine_chest", kSpine},
    {"Head", kChest},
    {"UpperArm_left", kChest},
    {"LowerArm_left", kUpperArmL},
    {"UpperArm_right", kChest},
    {"LowerArm_right", kUpperArmR},
    {"UpperLeg_left", kPelvis},
    {"LowerLeg_left", kUpperLegL},
    {"Foot_left", kLowerLegL},
    {"UpperLeg_right", kPelvis},
    {"LowerLeg_right", kUpperLegR},
    {"Foot_right", kLowerLegR},
}};

std::vector<int> DollCodes() {
    std::vector<int> codes;
    for (int level = 1; level <= 39; ++level) {
        const int stages = level % 3 == 0 ? 1 : 5;
        for (int s = 1; s <= stages; ++s) codes.push_back(level * 1000 + s);
    }
    return codes;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

Rgb Hex(unsigned v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(const Rgb& a, double k) {
    return {std::min(1.0, a.r * k), std::min(1.0, a.g * k), std::min(1.0, a.b * k)};
}

// Body regions: each has its own colouring rule (see Colour).
enum Region {
    rSkin,
    rHead,
    rNeck,
    rTorso,
    rHips,
    rUpperArm,
    rLowerArm,
    rHand,
    rUpperLeg,
    rLowerLeg,
    rFoot,
    rHair,
    rShield,
    rFullHelm,
    rBubble,
    rNemes,
};

enum Pattern { kPlain, kStripes, kVNeck, kLogo, kOpenJacket, kPlates, kCamo, kTorn, kBib, kBare, kSash, kTwoTone };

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
    const dvec3 q = p / cell;
    return static_cast<double>(Hash3(static_cast<std::int64_t>(std::floor(q.x)), static_cast<std::int64_t>(std::floor(q.y)),
                                     static_cast<std::int64_t>(std::floor(q.z)), seed) >> 11) *
           0x1.0p-53;
}

// Rotation taking doll space into a frame whose y axis is dir (x stays as close to x as it can).
dmat3 FrameAlong(const dvec3& dir) {
    const dvec3 y = glm::normalize(dir);
    dvec3 x = dvec3(1, 0, 0) - y * y.x;
    if (glm::length(x) < 1e-6) x = dvec3(0, 0, 1) - y * y.z;
    x = glm::normalize(x);
    const dvec3 z = glm::cross(x, y);
    // Rows are the frame's axes: local = M * world.
    return glm::transpose(dmat3(x, y, z));
}

}  // namespace

struct DollDesign::Style {
    Rgb skin = Hex(0xF0C8A0), hair = Hex(0x3A2718), top = Hex(0x3D7BD9), top2 = Hex(0xFFFFFF), bottom = Hex(0x2F4A7A),
        shoes = Hex(0x3A3A3A), sole = Hex(0xEDEDED), belt = Hex(0x4A3222), glove = Hex(0x333333), boot = Hex(0x4A3222),
        sock = Hex(0xFFFFFF), mask = Hex(0x222222), helm = Hex(0x9AA3AD), helm2 = Hex(0x30343A), logo = Hex(0xFFD23F),
        shieldRim = Hex(0xC9CED6), shieldField = Hex(0xC0392B), shieldBoss = Hex(0xE8C547), nemes1 = Hex(0xE8B923),
        nemes2 = Hex(0x2456A6), visor = Hex(0x1C2B4A), cuff = Hex(0xFFFFFF), beardColour = Hex(0x3A2718);
    int sleeve = 1;  // 0 none, 1 short, 2 long
    int pattern = kPlain;
    int legs = 0;  // 0 trousers, 1 shorts, 2 bare
    bool gloves = false, boots = false, socks = false, hasBelt = false, beard = false, shieldCross = false, cuffs = false;
    int hairStyle = 1;  // 0 none, 1 short, 2 long, 3 mohawk, 4 crew cut
    int maskStyle = 0;  // 0 none, 1 ninja hood, 2 eye band, 3 face mask over the mouth
    dvec3 headC{0}, headR{0.1};
    double hemY = 1.0, beltY0 = 0.98, beltY1 = 1.02, shortsY = 0.7, bootY = 0.3, sockY = 0.2, neckY = 1.5,
           shoulderY = 1.45, chestY = 1.35, lift = 0.03, sleeveShort = 0.55, stripe = 0.07, chestW = 0.16;
    dvec3 shoulder[2], elbow[2], wrist[2];
    dvec3 logoC{0}, shieldC{0}, shieldN{1, 0, 0};
    double logoR = 0.06, shieldR = 0.17;
    std::uint64_t noise = 1;

    Rgb Head(const dvec3& p) const;
    Rgb Torso(const dvec3& p) const;
    Rgb Arm(const dvec3& p, bool lower) const;
    Rgb Leg(const dvec3& p, bool lower) const;
};

Rgb DollDesign::Style::Head(const dvec3& p) const {
    const dvec3 q = (p - headC) / headR;
    if (maskStyle == 1) {
        if (q.y > -0.05 && q.y < 0.36 && q.z < -0.3 && std::abs(q.x) < 0.85) return skin;
        return mask;
    }
    const bool ear = std::abs(q.x) > 0.78 && q.y < 0.28 && q.y > -0.45 && std::abs(q.z) < 0.45;
    if (hairStyle == 3) {
        if (std::abs(q.x) < 0.2 && q.y > -0.1 && q.z > -0.85) return hair;
    } else if (hairStyle != 0) {
        const double t = std::clamp((q.z + 1) / 2, 0.0, 1.0);
        double line = 0.45 + (-0.55 - 0.45) * std::pow(t, 0.9);
        if (hairStyle == 4) line += 0.18;
        if (q.y > line && !ear) return hair;
        if (hairStyle == 2 && q.z > 0.05 && !ear) return hair;
    }
    if (maskStyle == 2 && q.y > 0.0 && q.y < 0.4 && q.z < 0.2) return mask;
    if (maskStyle == 3 && q.y < -0.15 && q.y > -0.85 && q.z < -0.2) return mask;
    if (beard && q.y < -0.2 && q.z < 0.35 && !ear) {
        const bool mouth = q.y > -0.62 && q.y < -0.3 && std::abs(q.x) < 0.3 && q.z < -0.6;
        if (!mouth) return beardColour;
    }
    return skin;
}

Rgb DollDesign::Style::Torso(const dvec3& p) const {
    const bool front = p.z < 0;
    const double ax = std::abs(p.x);
    if (hasBelt && p.y > beltY0 && p.y < beltY1) return belt;
    if (pattern == kBare) return skin;
    if (sleeve == 0 && ax > chestW * 0.62 && p.y > shoulderY - 0.11) return skin;  // sleeveless
    const double neckDepth = pattern == kVNeck ? 0.13 - ax * 1.3 : 0.03;
    if (front && ax < 0.1 && p.y > neckY - neckDepth) return skin;
    switch (pattern) {
        case kStripes: return (static_cast<int>(std::floor(p.y / stripe)) & 1) ? top2 : top;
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
            if (std::abs(ax - 0.085) < 0.022 && p.y >= shoulderY - 0.13) return bottom;
            break;
        case kSash:
            if (std::abs(-p.x * 0.9 + (p.y - chestY) ) < 0.045) return top2;
            break;
        case kTwoTone:
            if (p.y > chestY) return top2;
            break;
        default: break;
    }
    return top;
}

Rgb DollDesign::Style::Arm(const dvec3& p, bool lower) const {
    const int side = p.x > 0 ? 0 : 1;
    const dvec3 a = lower ? elbow[side] : shoulder[side];
    const dvec3 b = lower ? wrist[side] : elbow[side];
    const double t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0, 1.0);
    if (lower) {
        if (gloves && t > 0.7) return glove;
        if (sleeve == 2) return cuffs && t > 0.82 ? cuff : top;
        return skin;
    }
    if (pattern == kBare) return skin;
    if (sleeve == 2) return top;
    if (sleeve == 1 && t < sleeveShort) return (pattern == kStripes && t > sleeveShort - 0.15) ? top2 : top;
    return skin;
}

Rgb DollDesign::Style::Leg(const dvec3& p, bool lower) const {
    if (boots && p.y < bootY) return boot;
    if (socks && p.y < sockY) return sock;
    if (legs == 0) return bottom;
    if (legs == 1 && p.y > shortsY) return bottom;
    (void)lower;
    return skin;
}

Rgb DollDesign::Colour(const Shape& s, const dvec3& p) const {
    const Style& st = *style;
    if (s.region >= kPlainRegion) return palette[static_cast<std::size_t>(s.region - kPlainRegion)];
    switch (s.region) {
        case rSkin: return st.skin;
        case rHead: return st.Head(p);
        case rNeck:
            if (st.maskStyle == 1) return st.mask;
            if (st.hairStyle == 2 && p.z > 0.02) return st.hair;
            return st.skin;
        case rTorso: return st.Torso(p);
        case rHips:
            if (st.hasBelt && p.y > st.beltY0 && p.y < st.beltY1) return st.belt;
            if (p.y > st.hemY) return st.Torso(p);
            return st.legs == 2 ? st.skin : st.bottom;
        case rUpperArm: return st.Arm(p, false);
        case rLowerArm: return st.Arm(p, true);
        case rHand: return st.gloves ? st.glove : st.skin;
        case rUpperLeg: return st.Leg(p, false);
        case rLowerLeg: return st.Leg(p, true);
        case rFoot:
            if (p.y < st.lift + 0.012) return st.sole;
            return st.boots ? st.boot : st.shoes;
        case rHair: return st.hair;
        case rShield: {
            const dvec3 d = p - st.shieldC;
            const dvec3 planar = d - st.shieldN * glm::dot(d, st.shieldN);
            const double r = glm::length(planar) / st.shieldR;
            if (r > 0.82) return st.shieldRim;
            if (r < 0.22) return st.shieldBoss;
            if (st.shieldCross && (std::abs(planar.y) < 0.1 * st.shieldR || std::abs(planar.z) < 0.1 * st.shieldR))
                return st.shieldRim;
            return st.shieldField;
        }
        case rFullHelm: {
            const dvec3 q = (p - st.headC) / st.headR;
            if (q.z < -0.35 && q.y > -0.02 && q.y < 0.22) return st.helm2;
            if (q.z < -0.5 && std::abs(q.x) < 0.1 && q.y < -0.02) return st.helm2;
            return st.helm;
        }
        case rBubble: {
            const dvec3 q = (p - st.headC) / st.headR;
            if (q.z < -0.25 && q.y > -0.75 && q.y < 0.75 && std::abs(q.x) < 0.95) return st.visor;
            return st.helm;
        }
        case rNemes: return (static_cast<int>(std::floor((p.y - st.headC.y) / 0.035 + 100)) & 1) ? st.nemes1 : st.nemes2;
        default: return st.skin;
    }
}

namespace {

const Rgb kSkins[] = {Hex(0xF7D7BC), Hex(0xEFC39C), Hex(0xDDA67E), Hex(0xC08660), Hex(0x93603F), Hex(0x6A4330)};
const Rgb kHairs[] = {Hex(0x241812), Hex(0x4B2E1C), Hex(0x8B5A2E), Hex(0xD9B468), Hex(0xB5482A), Hex(0x8E8E8E)};

// Proportions of one body; lengths in metres for a 1.8 m doll, scaled by the height.
struct Body {
    double height = 1.8;
    double shoulderW = 0.185, chestW = 0.16, chestD = 0.105, bellyW = 0.145, bellyD = 0.1, pelvisW = 0.155,
           pelvisD = 0.105, hipW = 0.09;
    double armR = 0.05, legR = 0.082, neckR = 0.048, head = 1.0, hand = 1.0, foot = 1.0, armAngle = 12;
};

class Builder {
public:
    Builder(DollDesign& d, Rng& rng) : d_(d), rng_(rng), st_(std::make_shared<DollDesign::Style>()) {
        d_.style = st_;
    }
    DollDesign::Style& st() { return *st_; }
    Body body;
    bool face = true;
    bool nose = false, ears = true, blush = false;
    Rgb eye = Hex(0x1E1A1A), mouth = Hex(0x9A3B3B), brow{};
    bool brows = true;

    int Colour(const Rgb& c) {
        for (std::size_t i = 0; i < d_.palette.size(); ++i) {
            const Rgb& p = d_.palette[i];
            if (p.r == c.r && p.g == c.g && p.b == c.b) return static_cast<int>(i);
        }
        d_.palette.push_back(c);
        return static_cast<int>(d_.palette.size() - 1);
    }
    int Plain(const Rgb& c) { return kPlainRegion + Colour(c); }
    double Pick(double lo, double hi) { return rng_.Range(lo, hi); }
    template <typename T, std::size_t N>
    const T& PickOf(const T (&options)[N]) {
        return options[static_cast<std::size_t>(rng_.NextU64() % N)];
    }
    bool Chance(double p) { return rng_.Uniform() < p; }

    // Shapes.
    Shape& Cone(int part, int region, dvec3 a, dvec3 b, double ra, double rb, bool blend = true) {
        Shape s;
        s.kind = ShapeKind::RoundCone;
        s.a = a;
        s.b = b;
        s.ra = ra;
        s.rb = rb;
        return Add(s, part, region, blend);
    }
    Shape& Ellipsoid(int part, int region, dvec3 c, dvec3 r, bool blend = true, dmat3 frame = dmat3(1)) {
        Shape s;
        s.kind = ShapeKind::Ellipsoid;
        s.center = c;
        s.size = r;
        s.toLocal = frame;
        return Add(s, part, region, blend);
    }
    Shape& Box(int part, int region, dvec3 c, dvec3 half, double round, bool blend = true, dmat3 frame = dmat3(1)) {
        Shape s;
        s.kind = ShapeKind::RoundBox;
        s.center = c;
        s.size = half;
        s.rounding = round;
        s.toLocal = frame;
        return Add(s, part, region, blend);
    }
    Shape& Cylinder(int part, int region, dvec3 c, double radius, double halfHeight, double round, bool blend = false,
                    dmat3 frame = dmat3(1)) {
        Shape s;
        s.kind = ShapeKind::Cylinder;
        s.center = c;
        s.size = dvec3(radius, halfHeight, 0);
        s.rounding = round;
        s.toLocal = frame;
        return Add(s, part, region, blend);
    }
    Shape& Torus(int part, int region, dvec3 c, double major, double minor, bool blend = false) {
        Shape s;
        s.kind = ShapeKind::Torus;
        s.center = c;
        s.ra = major;
        s.rb = minor;
        return Add(s, part, region, blend);
    }
    Shape& Add(Shape s, int part, int region, bool blend) {
        s.part = part;
        s.region = region;
        s.blend = blend;
        d_.shapes.push_back(s);
        return d_.shapes.back();
    }
    void Seed(const dvec3& p, const Rgb& c, double spacing = 0.8) { d_.seeds.push_back({p, Colour(c), spacing}); }

    // Key points, valid after BuildBody.
    double sy = 1;
    dvec3 headC{0}, headR{0.1};
    dvec3 shoulder[2], elbow[2], wrist[2], hip[2], knee[2], ankle[2], hand[2];
    dvec3 armDir[2], foreDir[2];
    double pelvisY = 0, waistY = 0, chestY = 0, neckY = 0, shoulderY = 0, lift = 0.03;

    void BuildBody();
    void Skeleton();
    void Finish();

    // Accessories.
    void Helmet(const Rgb& c, double brow = 0.28, double grow = 1.12) {
        Shape& s = Ellipsoid(kHead, Plain(c), headC + dvec3(0, 0.01, 0.005), headR * grow, false);
        s.clipped = true;
        s.clipPoint = headC + dvec3(0, brow * headR.y, 0);
        s.clipNormal = dvec3(0, -1, 0);
    }
    void FullHelm(const Rgb& c, const Rgb& slit) {
        st().helm = c;
        st().helm2 = slit;
        Ellipsoid(kHead, rFullHelm, headC + dvec3(0, 0.005, 0), headR * dvec3(1.13, 1.1, 1.13), false);
        face = false;
    }
    void Horns(const Rgb& c, double size = 1.0) {
        for (int s = 0; s < 2; ++s) {
            const double x = (s == 0 ? 1 : -1);
            const dvec3 base = headC + dvec3(x * headR.x * 0.92, headR.y * 0.35, 0);
            const dvec3 mid = base + dvec3(x * 0.07, 0.06, 0) * size;
            const dvec3 tip = mid + dvec3(x * 0.02, 0.1, -0.01) * size;
            Cone(kHead, Plain(c), base, mid, 0.036 * size, 0.026 * size, false);
            Cone(kHead, Plain(c), mid, tip, 0.026 * size, 0.008, false);
        }
    }
    void Crown(const Rgb& gold, const Rgb& gem, int spikes = 5) {
        const double y = headC.y + headR.y * 0.62;
        Cylinder(kHead, Plain(gold), dvec3(headC.x, y, headC.z), headR.x * 1.02, 0.032 * sy, 0.008);
        for (int i = 0; i < spikes; ++i) {
            const double a = kPi * (0.5 + 0.9 * (i - (spikes - 1) / 2.0) / spikes);  // front arc
            const dvec3 dir(std::cos(a), 0, -std::sin(a));
            const dvec3 base = dvec3(headC.x, y + 0.02 * sy, headC.z) + dir * headR.x * 0.98;
            Cone(kHead, Plain(gold), base, base + dvec3(0, 0.075 * sy, 0) + dir * 0.012, 0.022, 0.008, false);
        }
        Seed(dvec3(headC.x, y, headC.z - headR.z * 1.1), gem, 0.7);
        Seed(dvec3(headC.x + headR.x * 0.75, y, headC.z - headR.z * 0.8), gem, 0.7);
        Seed(dvec3(headC.x - headR.x * 0.75, y, headC.z - headR.z * 0.8), gem, 0.7);
    }
    void BrimHat(const Rgb& c, const Rgb& band, double brim, double crownR, double crownH, double tilt = 0) {
        const double y = headC.y + headR.y * 0.55;
        dmat3 frame(1);
        if (tilt != 0) {
            const double t = tilt * kPi / 180;
            frame = glm::transpose(dmat3(dvec3(1, 0, 0), dvec3(0, std::cos(t), std::sin(t)), dvec3(0, -std::sin(t), std::cos(t))));
        }
        Cylinder(kHead, Plain(c), dvec3(0, y, headC.z), brim, 0.012, 0.01, false, frame);
        Cylinder(kHead, Plain(c), dvec3(0, y + crownH * 0.5, headC.z + 0.005), crownR, crownH * 0.5, 0.025, false, frame);
        Cylinder(kHead, Plain(band), dvec3(0, y + 0.03, headC.z + 0.005), crownR + 0.006, 0.02, 0.008, false, frame);
    }
    void ConeHat(const Rgb& c, const Rgb& brimC, double height, double lean) {
        const double y = headC.y + headR.y * 0.5;
        Cylinder(kHead, Plain(brimC), dvec3(0, y, headC.z), headR.x * 2.0, 0.012, 0.01);
        Cone(kHead, Plain(c), dvec3(0, y + 0.03, headC.z), dvec3(0, y + height, headC.z + lean), headR.x * 1.05, 0.012,
             false);
    }
    void Cap(const Rgb& c, const Rgb& visor) {
        Helmet(c, 0.3, 1.07);
        Box(kHead, Plain(visor), headC + dvec3(0, headR.y * 0.33, -headR.z * 1.05), dvec3(headR.x * 0.8, 0.01, 0.06), 0.009,
            false);
    }
    void Beanie(const Rgb& c, const Rgb& pom) {
        Helmet(c, 0.25, 1.09);
        Ellipsoid(kHead, Plain(pom), headC + dvec3(0, headR.y * 1.12, 0), dvec3(0.04), false);
    }
    void Shield(const Rgb& rim, const Rgb& field, const Rgb& boss, bool cross, double radius = 0.17) {
        const dvec3 c = glm::mix(elbow[0], wrist[0], 0.45) + dvec3(body.armR * 0.75 + 0.02, 0, -0.02);
        st().shieldC = c;
        st().shieldN = dvec3(1, 0, 0);
        st().shieldR = radius;
        st().shieldRim = rim;
        st().shieldField = field;
        st().shieldBoss = boss;
        st().shieldCross = cross;
        // The disc's axis is x: a cylinder turned so that its y axis points along x.
        const dmat3 frame = glm::transpose(dmat3(dvec3(0, -1, 0), dvec3(1, 0, 0), dvec3(0, 0, 1)));
        Cylinder(kLowerArmL, rShield, c, radius, 0.014, 0.012, false, frame);
    }
    void Sword(const Rgb& blade, const Rgb& hilt, double length = 0.55) {
        const dvec3 grip = hand[1];
        const dvec3 dir = glm::normalize(dvec3(-0.05, -0.25, -1.0));  // pointing forward and a little down
        Cone(kLowerArmR, Plain(hilt), grip - dir * 0.06, grip + dir * 0.06, 0.02, 0.02, false);
        Box(kLowerArmR, Plain(hilt), grip + dir * 0.075, dvec3(0.09, 0.018, 0.018), 0.012, false, FrameAlong(dvec3(0, 0, 1)));
        Box(kLowerArmR, Plain(blade), grip + dir * (0.09 + length / 2), dvec3(0.035, length / 2, 0.01), 0.008, false,
            FrameAlong(dir));
    }
    void ShoulderPads(const Rgb& c, bool spikes, const Rgb& spike, double size = 1.0) {
        for (int s = 0; s < 2; ++s) {
            const int part = s == 0 ? kUpperArmL : kUpperArmR;
            const dvec3 c0 = shoulder[s] + dvec3((s == 0 ? 1 : -1) * 0.015, 0.03, 0);
            Ellipsoid(part, Plain(c), c0, dvec3(0.085, 0.055, 0.085) * size, false);
            if (spikes)
                Cone(part, Plain(spike), c0 + dvec3(0, 0.04, 0) * size, c0 + dvec3((s == 0 ? 0.04 : -0.04), 0.14, 0) * size,
                     0.025 * size, 0.006, false);
        }
    }
    void Backpack(const Rgb& c, double w = 0.13, double h = 0.17) {
        Box(kChest, Plain(c), dvec3(0, chestY + 0.1 * sy, body.chestD + 0.06), dvec3(w, h, 0.06), 0.04, false);
    }
    void Cape(const Rgb& c, double length) {
        const double top = shoulderY + 0.01;
        Box(kChest, Plain(c), dvec3(0, top - length / 2, body.chestD + 0.025), dvec3(body.shoulderW + 0.02, length / 2, 0.012),
            0.01, false);
    }
    void Scarf(const Rgb& c) { Torus(kChest, Plain(c), dvec3(0, neckY + 0.015, 0.0), body.neckR + 0.01, 0.03); }
    void Beard(const Rgb& c, double size = 1.0) {
        st().beard = true;
        st().beardColour = c;
        Ellipsoid(kHead, Plain(c), headC + dvec3(0, -headR.y * 0.72, -headR.z * 0.55), dvec3(0.07, 0.07, 0.05) * size);
    }
    void LongHair() {
        st().hairStyle = 2;
        Ellipsoid(kHead, rHair, headC + dvec3(0, -headR.y * 0.35, headR.z * 0.35), dvec3(headR.x * 1.05, headR.y * 1.05, headR.z * 0.75));
    }
    void Ponytail() {
        Cone(kHead, rHair, headC + dvec3(0, headR.y * 0.3, headR.z * 0.95), headC + dvec3(0, -headR.y * 0.9, headR.z * 1.3),
             0.045, 0.03, false);
    }
    void Bun() { Ellipsoid(kHead, rHair, headC + dvec3(0, headR.y * 0.95, headR.z * 0.35), dvec3(0.05)); }
    void Afro(const Rgb& c) {
        Shape& s = Ellipsoid(kHead, Plain(c), headC + dvec3(0, headR.y * 0.3, headR.z * 0.1), headR * dvec3(1.45, 1.2, 1.35), false);
        s.clipped = true;
        s.clipPoint = headC + dvec3(0, headR.y * 0.22, -headR.z * 0.45);
        s.clipNormal = glm::normalize(dvec3(0, -1, -1.2));
    }
    void Mohawk() {
        st().hairStyle = 3;
        Ellipsoid(kHead, rHair, headC + dvec3(0, headR.y * 0.85, headR.z * 0.1), dvec3(0.022, 0.09, headR.z * 0.95), false);
    }
    void Nose(const Rgb& c, double r) { Ellipsoid(kHead, Plain(c), headC + dvec3(0, -headR.y * 0.12, -headR.z * 1.02), dvec3(r), false); }
    void RoundEars(const Rgb& c, double r) {
        for (int s = 0; s < 2; ++s)
            Ellipsoid(kHead, Plain(c), headC + dvec3((s == 0 ? 1 : -1) * headR.x * 0.75, headR.y * 0.85, 0.0), dvec3(r, r, r * 0.6), false);
    }
    void Skirt(const Rgb& c, double lengthFrac) {
        const double top = waistY - 0.02;
        const double bottom = top - (top - knee[0].y) * lengthFrac;
        Cone(kPelvis, Plain(c), dvec3(0, top, 0), dvec3(0, bottom, 0), body.pelvisW + 0.01, body.pelvisW + 0.11, false);
    }
    void Belt(const Rgb& c, const Rgb& buckle) {
        st().hasBelt = true;
        st().belt = c;
        st().beltY0 = waistY - 0.075 * sy;
        st().beltY1 = waistY - 0.035 * sy;
        Seed(dvec3(0, (st().beltY0 + st().beltY1) / 2, -body.pelvisD - 0.05), buckle, 0.8);
    }
    void Buttons(int n, const Rgb& c) {
        for (int i = 0; i < n; ++i)
            Seed(dvec3(0, chestY + 0.2 * sy - i * 0.075 * sy, -body.chestD - 0.1), c, 0.8);
    }
    void Antenna(const Rgb& c, const Rgb& ball) {
        Cone(kHead, Plain(c), headC + dvec3(0, headR.y * 0.9, 0), headC + dvec3(0, headR.y * 0.9 + 0.12, 0), 0.012, 0.012, false);
        Ellipsoid(kHead, Plain(ball), headC + dvec3(0, headR.y * 0.9 + 0.14, 0), dvec3(0.03), false);
    }
    void Bubble(const Rgb& white, const Rgb& visor) {
        st().helm = white;
        st().visor = visor;
        Ellipsoid(kHead, rBubble, headC + dvec3(0, 0.01, 0), headR * 1.38, false);
        face = false;
    }
    void Nemes(const Rgb& a, const Rgb& b) {
        st().nemes1 = a;
        st().nemes2 = b;
        Shape& s = Ellipsoid(kHead, rNemes, headC + dvec3(0, 0.0, 0.012), headR * dvec3(1.12, 1.08, 1.1), false);
        s.clipped = true;
        s.clipPoint = headC + dvec3(0, 0, -headR.z * 0.55);
        s.clipNormal = dvec3(0, 0, -1);
        Box(kHead, rNemes, headC + dvec3(0, -headR.y * 1.1, headR.z * 0.4), dvec3(headR.x * 1.2, headR.y * 0.7, 0.03), 0.02,
            false);
    }
    void Collar(const Rgb& a) { Torus(kChest, Plain(a), dvec3(0, neckY - 0.01, 0.0), body.neckR + 0.05, 0.028); }
    void Glasses(const Rgb& c) {
        for (int s = 0; s < 2; ++s) {
            const double x = (s == 0 ? 1 : -1);
            Seed(headC + dvec3(x * headR.x * 0.36, headR.y * 0.08, -headR.z), c, 0.8);
            Seed(headC + dvec3(x * headR.x * 0.62, headR.y * 0.1, -headR.z * 0.8), c, 0.8);
        }
        Seed(headC + dvec3(0, headR.y * 0.1, -headR.z), c, 0.8);
        face = false;
        eyesOnly = false;
    }
    void EyePatch(const Rgb& c) { patch = c, hasPatch = true; }
    void Gem(const dvec3& p, const Rgb& c) { Seed(p, c, 0.8); }

    bool eyesOnly = true;
    bool hasPatch = false;
    Rgb patch{};
    Rgb eyeGlow{};
    bool glowEyes = false;

private:
    DollDesign& d_;
    Rng& rng_;
    std::shared_ptr<DollDesign::Style> st_;
};

void Builder::BuildBody() {
    const Body& b = body;
    sy = b.height / 1.8;
    lift = 0.028;
    const double ankleY = lift + 0.085 * sy, kneeY = lift + 0.48 * sy, hipY = lift + 0.9 * sy;
    pelvisY = lift + 0.96 * sy;
    waistY = lift + 1.08 * sy;
    chestY = lift + 1.22 * sy;
    shoulderY = lift + 1.43 * sy;
    neckY = lift + 1.48 * sy;
    headR = dvec3(0.094, 0.117, 0.104) * b.head * std::sqrt(sy);
    headC = dvec3(0, neckY + 0.07 * sy + headR.y * 0.82, -0.005);

    for (int s = 0; s < 2; ++s) {
        const double x = s == 0 ? 1 : -1;
        const double a = b.armAngle * kPi / 180;
        shoulder[s] = dvec3(x * b.shoulderW, shoulderY, 0.005);
        armDir[s] = dvec3(x * std::sin(a), -std::cos(a), 0.02);
        elbow[s] = shoulder[s] + glm::normalize(armDir[s]) * (0.29 * sy);
        foreDir[s] = glm::normalize(dvec3(x * std::sin(a) * 0.85, -std::cos(a), -0.16));
        wrist[s] = elbow[s] + foreDir[s] * (0.25 * sy);
        hand[s] = wrist[s] + foreDir[s] * (0.075 * sy * b.hand);
        hip[s] = dvec3(x * b.hipW, hipY, 0);
        knee[s] = dvec3(x * (b.hipW + 0.012), kneeY, -0.005);
        ankle[s] = dvec3(x * (b.hipW + 0.016), ankleY, 0.0);
    }
    d_.joints[kPelvis] = dvec3(0, pelvisY, 0);
    d_.joints[kSpine] = dvec3(0, waistY, 0);
    d_.joints[kChest] = dvec3(0, chestY, 0);
    d_.joints[kHead] = dvec3(0, neckY, 0);
    const int upperArm[2] = {kUpperArmL, kUpperArmR}, lowerArm[2] = {kLowerArmL, kLowerArmR};
    const int upperLeg[2] = {kUpperLegL, kUpperLegR}, lowerLeg[2] = {kLowerLegL, kLowerLegR}, foot[2] = {kFootL, kFootR};
    for (int s = 0; s < 2; ++s) {
        d_.joints[upperArm[s]] = shoulder[s];
        d_.joints[lowerArm[s]] = elbow[s];
        d_.joints[upperLeg[s]] = hip[s];
        d_.joints[lowerLeg[s]] = knee[s];
        d_.joints[foot[s]] = ankle[s];
    }

    // Torso: hips, belly, chest.
    Ellipsoid(kPelvis, rHips, dvec3(0, pelvisY - 0.01 * sy, 0.005), dvec3(b.pelvisW, 0.115 * sy, b.pelvisD));
    Ellipsoid(kSpine, rTorso, dvec3(0, waistY + 0.05 * sy, 0), dvec3(b.bellyW, 0.13 * sy, b.bellyD));
    Ellipsoid(kChest, rTorso, dvec3(0, chestY + 0.1 * sy, 0.005), dvec3(b.chestW, 0.165 * sy, b.chestD));
    // Neck and head.
    Cone(kHead, rNeck, dvec3(0, neckY - 0.05 * sy, 0.005), dvec3(0, neckY + 0.08 * sy, 0.0), b.neckR, b.neckR * 0.95);
    Shape& head = Ellipsoid(kHead, rHead, headC, headR);
    head.spacing = 0.8;
    if (ears) {
        for (int s = 0; s < 2; ++s) {
            Shape& ear = Ellipsoid(kHead, rSkin, headC + dvec3((s == 0 ? 1 : -1) * headR.x * 0.97, -headR.y * 0.05, 0.012),
                                   dvec3(0.016, 0.032, 0.022), false);
            ear.spacing = 0.8;
        }
    }
    if (nose) {
        Shape& n = Ellipsoid(kHead, rSkin, headC + dvec3(0, -headR.y * 0.15, -headR.z * 0.98), dvec3(0.017, 0.024, 0.02), false);
        n.spacing = 0.8;
    }
    // Limbs.
    for (int s = 0; s < 2; ++s) {
        Cone(upperArm[s], rUpperArm, shoulder[s], elbow[s], b.armR * 1.12, b.armR * 0.86);
        Cone(lowerArm[s], rLowerArm, elbow[s], wrist[s], b.armR * 0.86, b.armR * 0.66);
        Shape& h = Ellipsoid(lowerArm[s], rHand, hand[s], dvec3(0.028, 0.066, 0.046) * b.hand * std::sqrt(sy), true,
                             FrameAlong(foreDir[s]));
        h.spacing = 0.85;
        Cone(upperLeg[s], rUpperLeg, hip[s] + dvec3(0, 0.02, 0), knee[s], b.legR * 1.05, b.legR * 0.74);
        Cone(lowerLeg[s], rLowerLeg, knee[s], ankle[s] + dvec3(0, 0.03, 0), b.legR * 0.74, b.legR * 0.5);
        Shape& f = Box(foot[s], rFoot, dvec3(ankle[s].x, lift + 0.048 * b.foot, -0.045 * b.foot),
                       dvec3(0.052, 0.048, 0.118) * b.foot, 0.042);
        f.spacing = 0.9;
    }

    DollDesign::Style& s = st();
    s.headC = headC;
    s.headR = headR;
    s.neckY = neckY + 0.02 * sy;
    s.shoulderY = shoulderY;
    s.chestY = chestY + 0.1 * sy;
    s.chestW = b.chestW;
    s.hemY = waistY - 0.06 * sy;
    s.shortsY = kneeY + 0.2 * sy;
    s.bootY = kneeY - 0.08 * sy;
    s.sockY = ankleY + 0.09 * sy;
    s.lift = lift;
    s.logoC = dvec3(0, chestY + 0.1 * sy, 0);
    for (int i = 0; i < 2; ++i) {
        s.shoulder[i] = shoulder[i];
        s.elbow[i] = elbow[i];
        s.wrist[i] = wrist[i];
    }
}

void Builder::Skeleton() {
    const Body& bd = body;
    auto capsule = [](const char* name, const dvec3& a, const dvec3& b, double r) {
        BoneMesh m;
        m.name = name;
        m.center = (a + b) * 0.5;
        m.direction = glm::normalize(b - a);
        m.length = glm::length(b - a) * 0.92 + 2 * r;
        m.radius = r;
        return m;
    };
    auto sphere = [](const char* name, const dvec3& c, const dvec3& r) {
        BoneMesh m;
        m.name = name;
        m.sphere = true;
        m.center = c;
        m.radii = r;
        return m;
    };
    auto& bones = d_.bones;
    bones[kPelvis].push_back(sphere("bone_pelvis", dvec3(0, pelvisY - 0.01 * sy, 0.01), dvec3(bd.pelvisW * 0.6, 0.055 * sy, bd.pelvisD * 0.45)));
    bones[kSpine].push_back(capsule("bone_spine", dvec3(0, waistY - 0.04 * sy, bd.bellyD * 0.45), dvec3(0, chestY, bd.bellyD * 0.45), 0.022 * sy));
    bones[kChest].push_back(capsule("bone_spine_upper", dvec3(0, chestY, bd.chestD * 0.5), dvec3(0, neckY, bd.chestD * 0.4), 0.02 * sy));
    for (int i = 0; i < 3; ++i) {
        const double y = chestY + (0.05 + 0.075 * i) * sy;
        const double w = bd.chestW * (0.72 + 0.1 * i);
        bones[kChest].push_back(capsule(i == 0 ? "bone_rib0" : (i == 1 ? "bone_rib1" : "bone_rib2"), dvec3(-w, y, 0.01), dvec3(w, y, 0.01), 0.016 * sy));
    }
    bones[kHead].push_back(sphere("bone_skull", headC + dvec3(0, 0.01, 0.005), headR * 0.74));
    bones[kHead].push_back(capsule("bone_neck", dvec3(0, neckY - 0.03 * sy, 0.01), dvec3(0, neckY + 0.07 * sy, 0.01), 0.018 * sy));
    const int upperArm[2] = {kUpperArmL, kUpperArmR}, lowerArm[2] = {kLowerArmL, kLowerArmR};
    const int upperLeg[2] = {kUpperLegL, kUpperLegR}, lowerLeg[2] = {kLowerLegL, kLowerLegR}, foot[2] = {kFootL, kFootR};
    for (int s = 0; s < 2; ++s) {
        bones[upperArm[s]].push_back(capsule("bone_humerus", shoulder[s], elbow[s], bd.armR * 0.36));
        bones[lowerArm[s]].push_back(capsule("bone_forearm", elbow[s], hand[s], bd.armR * 0.3));
        bones[upperLeg[s]].push_back(capsule("bone_femur", hip[s], knee[s], bd.legR * 0.34));
        bones[lowerLeg[s]].push_back(capsule("bone_tibia", knee[s], ankle[s], bd.legR * 0.3));
        bones[foot[s]].push_back(capsule("bone_foot", ankle[s] + dvec3(0, -0.02, 0.01), dvec3(ankle[s].x, lift + 0.03, -0.13 * bd.foot), 0.02));
    }

    // Ragdoll bodies: boxes for the trunk, a sphere for the head, capsules for the limbs.
    const double massScale = std::pow(sy, 3) * (bd.armR / 0.05);
    auto& rag = d_.ragdoll;
    auto box = [&](int part, const dvec3& c, const dvec3& size, double mass, dvec3 lo, dvec3 hi) {
        rag[part].kind = RagdollBody::Box;
        rag[part].center = c;
        rag[part].size = size;
        rag[part].mass = mass * massScale;
        rag[part].lowerLimit = lo;
        rag[part].upperLimit = hi;
    };
    auto limb = [&](int part, const dvec3& a, const dvec3& b, double r, double mass, dvec3 lo, dvec3 hi) {
        rag[part].kind = RagdollBody::Capsule;
        rag[part].center = (a + b) * 0.5;
        rag[part].size = dvec3(r, std::abs(b.y - a.y) + 2 * r, 0);
        rag[part].mass = mass * massScale;
        rag[part].lowerLimit = lo;
        rag[part].upperLimit = hi;
    };
    box(kPelvis, dvec3(0, pelvisY - 0.01 * sy, 0.005), dvec3(bd.pelvisW * 1.7, 0.2 * sy, bd.pelvisD * 1.7), 12, dvec3(0), dvec3(0));
    box(kSpine, dvec3(0, waistY + 0.05 * sy, 0), dvec3(bd.bellyW * 1.7, 0.2 * sy, bd.bellyD * 1.7), 8, dvec3(-25, -15, -15), dvec3(25, 15, 15));
    box(kChest, dvec3(0, chestY + 0.1 * sy, 0.005), dvec3(bd.chestW * 1.8, 0.3 * sy, bd.chestD * 1.7), 12, dvec3(-20, -15, -15), dvec3(20, 15, 15));
    rag[kHead].kind = RagdollBody::Sphere;
    rag[kHead].center = headC;
    rag[kHead].size = dvec3(headR.y * 0.95, 0, 0);
    rag[kHead].mass = 4.5 * massScale;
    rag[kHead].lowerLimit = dvec3(-40, -30, -35);
    rag[kHead].upperLimit = dvec3(40, 30, 35);
    for (int s = 0; s < 2; ++s) {
        const double m = s == 0 ? 1 : -1;  // mirrored sideways limits
        auto side = [m](double lo, double hi) { return m > 0 ? std::make_pair(lo, hi) : std::make_pair(-hi, -lo); };
        const auto armZ = side(-20, 120), legZ = side(-10, 45);
        limb(upperArm[s], shoulder[s], elbow[s], bd.armR, 2.5, dvec3(-90, -40, armZ.first), dvec3(90, 40, armZ.second));
        limb(lowerArm[s], elbow[s], hand[s], bd.armR * 0.8, 1.8, dvec3(0, -10, -10), dvec3(140, 10, 10));
        limb(upperLeg[s], hip[s], knee[s], bd.legR, 7, dvec3(-30, -20, legZ.first), dvec3(100, 20, legZ.second));
        limb(lowerLeg[s], knee[s], ankle[s], bd.legR * 0.75, 4, dvec3(-140, -5, -5), dvec3(0, 5, 5));
        box(foot[s], dvec3(ankle[s].x, lift + 0.045 * bd.foot, -0.045 * bd.foot), dvec3(0.1, 0.09, 0.23) * bd.foot, 1,
            dvec3(-30, -10, -15), dvec3(30, 10, 15));
    }
}

void Builder::Finish() {
    Skeleton();
    DollDesign::Style& s = st();
    if (face) {
        const Rgb eyeC = glowEyes ? eyeGlow : eye;
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? 1 : -1;
            const dvec3 at = headC + dvec3(x * headR.x * 0.37, headR.y * 0.06, -headR.z);
            if (hasPatch && side == 1) {
                Seed(at, patch, 0.8);
            } else {
                Seed(at, eyeC, 0.8);
            }
            if (brows && s.maskStyle != 1) Seed(headC + dvec3(x * headR.x * 0.4, headR.y * 0.38, -headR.z * 0.95), brow, 0.8);
            if (blush) Seed(headC + dvec3(x * headR.x * 0.62, -headR.y * 0.25, -headR.z * 0.8), Hex(0xF29A9A), 0.8);
        }
        if (s.maskStyle != 1 && s.maskStyle != 3) {
            for (int i = -1; i <= 1; ++i)
                Seed(headC + dvec3(i * headR.x * 0.22, -headR.y * 0.47 + (i == 0 ? -0.004 : 0.006), -headR.z), mouth, 0.8);
        }
    } else if (glowEyes) {
        for (int side = 0; side < 2; ++side)
            Seed(headC + dvec3((side == 0 ? 1 : -1) * headR.x * 0.37, headR.y * 0.1, -headR.z), eyeGlow, 0.8);
    }
}

}  // namespace

// ---- Themes ----------------------------------------------------------------------------------------
namespace {

struct ThemeContext {
    Builder& b;
    int stage;
    bool boss;
};

using Theme = void (*)(ThemeContext&);

void Bossify(Builder& b) {
    b.body.height = b.Pick(2.05, 2.15);
    b.body.shoulderW *= 1.3;
    b.body.chestW *= 1.32;
    b.body.chestD *= 1.25;
    b.body.bellyW *= 1.3;
    b.body.bellyD *= 1.3;
    b.body.pelvisW *= 1.22;
    b.body.pelvisD *= 1.2;
    b.body.hipW *= 1.15;
    b.body.armR *= 1.45;
    b.body.legR *= 1.3;
    b.body.neckR *= 1.35;
    b.body.hand *= 1.25;
    b.body.foot *= 1.2;
    b.body.armAngle = 16;
}

void Casual(ThemeContext& t) {
    Builder& b = t.b;
    b.BuildBody();
    auto& s = b.st();
    const Rgb tops[] = {Hex(0xE74C3C), Hex(0x3D7BD9), Hex(0x2ECC71), Hex(0xF1C40F), Hex(0x9B59B6), Hex(0xFF8C42)};
    s.top = b.PickOf(tops);
    s.top2 = Hex(0xFFFFFF);
    s.bottom = Hex(0x34558B);
    const Rgb shoes[] = {Hex(0xEEEEEE), Hex(0x333333), Hex(0xD0463B)};
    s.shoes = b.PickOf(shoes);
    s.sole = Hex(0xFAFAFA);
    const int patterns[] = {kPlain, kStripes, kLogo, kVNeck};
    s.pattern = b.PickOf(patterns);
    s.logo = Hex(0xFFFFFF);
    const int hairs[] = {1, 1, 2, 4};
    s.hairStyle = b.PickOf(hairs);
    if (s.hairStyle == 2) b.LongHair();
    if (t.boss) {
        s.top = Hex(0x2B2B2B);
        s.pattern = kLogo;
        s.logo = Hex(0xE74C3C);
        s.sleeve = 0;
        b.Mohawk();
        b.ShoulderPads(Hex(0x3A3A3A), true, Hex(0xDDDDDD));
        b.Belt(Hex(0x222222), Hex(0xD8D8D8));
    }
}

}  // namespace

DollDesign DesignDoll(int code) {
    DollDesign d;
    d.code = code;
    d.layout = code / 1000;
    d.stage = code % 1000;
    d.reward = IsRewardCode(code);
    d.boss = IsBossCode(code);
    Rng rng(0xD011ull * 1000003ull + static_cast<std::uint64_t>(code) * 7919ull);
    Builder b(d, rng);
    b.body.height = rng.Range(1.72, 1.86);
    b.st().skin = kSkins[rng.NextU64() % 6];
    b.st().hair = kHairs[rng.NextU64() % 6];
    b.brow = Scale(b.st().hair, 0.8);
    b.st().noise = static_cast<std::uint64_t>(code);
    if (d.boss) Bossify(b);
    ThemeContext ctx{b, d.stage, d.boss};
    Casual(ctx);
    b.Finish();
    d.theme = "casual";
    d.height = b.body.height;
    d.spacing = d.boss ? 0.05 : 0.05;
    return d;
}

}  // namespace assetgen
