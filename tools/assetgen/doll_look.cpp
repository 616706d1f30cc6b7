// The dolls' looks. A builder turns body proportions into joints and body solids; each layout level
// has a theme (clothes, palette, accessories) that varies per stage, a boss version on stage 5 of a
// normal level, and reward levels get treasure-like looks of their own. Doll space: metres, y up,
// the doll faces −z (towards the camera), its left side is +x, its feet stand on y = 0.
#include "tools/assetgen/doll_look.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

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
    for (int level = 1; level <= levels::kLayoutCount; ++level) {
        const int stages = levels::IsVipLevel(level) ? levels::kVipStageCount : levels::kStageCount;
        for (int s = 0; s < stages; ++s) codes.push_back(levels::LevelCode(level, s));
    }
    return codes;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

Rgb Hex(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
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
    return static_cast<double>(Hash3(static_cast<std::int64_t>(std::floor(q.x)),
                                     static_cast<std::int64_t>(std::floor(q.y)),
                                     static_cast<std::int64_t>(std::floor(q.z)), seed) >>
                               11) *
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
    bool gloves = false, boots = false, socks = false, hasBelt = false, beard = false, shieldCross = false,
         cuffs = false;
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
        double line = 0.36 + (-0.62 - 0.36) * std::pow(t, 0.8);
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
        case kStripes:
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
        case rSkin:
            return st.skin;
        case rHead:
            return st.Head(p);
        case rNeck:
            if (st.maskStyle == 1) return st.mask;
            if (st.hairStyle == 2 && p.z > 0.02) return st.hair;
            return st.skin;
        case rTorso:
            return st.Torso(p);
        case rHips:
            if (st.hasBelt && p.y > st.beltY0 && p.y < st.beltY1) return st.belt;
            if (p.y > st.hemY) return st.Torso(p);
            return st.legs == 2 ? st.skin : st.bottom;
        case rUpperArm:
            return st.Arm(p, false);
        case rLowerArm:
            return st.Arm(p, true);
        case rHand:
            return st.gloves ? st.glove : st.skin;
        case rUpperLeg:
            return st.Leg(p, false);
        case rLowerLeg:
            return st.Leg(p, true);
        case rFoot:
            if (p.y < st.lift + 0.012) return st.sole;
            return st.boots ? st.boot : st.shoes;
        case rHair:
            return st.hair;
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
        case rNemes:
            return (static_cast<int>(std::floor((p.y - st.headC.y) / 0.035 + 100)) & 1) ? st.nemes1 : st.nemes2;
        default:
            return st.skin;
    }
}

namespace {

const Rgb kSkins[] = {Hex(0xF7D7BC), Hex(0xEFC39C), Hex(0xDDA67E), Hex(0xC08660), Hex(0x93603F), Hex(0x6A4330)};
const Rgb kHairs[] = {Hex(0x241812), Hex(0x4B2E1C), Hex(0x8B5A2E), Hex(0xD9B468), Hex(0xB5482A), Hex(0x8E8E8E)};

// Proportions of one body; lengths in metres for a 1.8 m doll, scaled by the height.
struct Body {
    double height = 1.8;
    double shoulderW = 0.195, chestW = 0.168, chestD = 0.112, bellyW = 0.152, bellyD = 0.105, pelvisW = 0.162,
           pelvisD = 0.11, hipW = 0.093;
    double armR = 0.056, legR = 0.09, neckR = 0.052, head = 1.2, hand = 1.1, foot = 1.05, armAngle = 14;
};

class Builder {
public:
    Builder(DollDesign& d, Rng& rng) : d_(d), rng_(rng), st_(std::make_shared<DollDesign::Style>()) { d_.style = st_; }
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
    template <typename T>
    T One(std::initializer_list<T> options) {
        return *(options.begin() + static_cast<std::ptrdiff_t>(rng_.NextU64() % options.size()));
    }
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
            frame = glm::transpose(
                dmat3(dvec3(1, 0, 0), dvec3(0, std::cos(t), std::sin(t)), dvec3(0, -std::sin(t), std::cos(t))));
        }
        Cylinder(kHead, Plain(c), dvec3(0, y, headC.z), brim, 0.012, 0.01, false, frame);
        Cylinder(kHead, Plain(c), dvec3(0, y + crownH * 0.5, headC.z + 0.005), crownR, crownH * 0.5, 0.025, false,
                 frame);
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
        Box(kHead, Plain(visor), headC + dvec3(0, headR.y * 0.33, -headR.z * 1.05), dvec3(headR.x * 0.8, 0.01, 0.06),
            0.009, false);
    }
    void Beanie(const Rgb& c, const Rgb& pom) {
        Helmet(c, 0.25, 1.09);
        Ellipsoid(kHead, Plain(pom), headC + dvec3(0, headR.y * 1.12, 0), dvec3(0.04), false);
    }
    void Shield(const Rgb& rim, const Rgb& field, const Rgb& boss, bool cross, double radius = 0.17) {
        // Held a little in front of the forearm, turned mostly towards the front.
        const dvec3 n = glm::normalize(dvec3(0.45, 0, -1));
        const dvec3 c = glm::mix(elbow[0], wrist[0], 0.5) + n * (body.armR * 0.9 + 0.03) + dvec3(0.02, 0, 0);
        st().shieldC = c;
        st().shieldN = n;
        st().shieldR = radius;
        st().shieldRim = rim;
        st().shieldField = field;
        st().shieldBoss = boss;
        st().shieldCross = cross;
        // The disc's axis is x: a cylinder turned so that its y axis points along x.
        Cylinder(kLowerArmL, rShield, c, radius, 0.014, 0.012, false, FrameAlong(n));
    }
    void Sword(const Rgb& blade, const Rgb& hilt, double length = 0.55) {
        const dvec3 grip = hand[1];
        const dvec3 dir = glm::normalize(dvec3(-0.5, -0.45, -0.75));  // held out, forward and down
        Cone(kLowerArmR, Plain(hilt), grip - dir * 0.06, grip + dir * 0.06, 0.02, 0.02, false);
        Box(kLowerArmR, Plain(hilt), grip + dir * 0.075, dvec3(0.018, 0.018, 0.09), 0.012, false, FrameAlong(dir));
        Box(kLowerArmR, Plain(blade), grip + dir * (0.09 + length / 2), dvec3(0.035, length / 2, 0.01), 0.008, false,
            FrameAlong(dir));
    }
    void ShoulderPads(const Rgb& c, bool spikes, const Rgb& spike, double size = 1.0) {
        for (int s = 0; s < 2; ++s) {
            const int part = s == 0 ? kUpperArmL : kUpperArmR;
            const dvec3 c0 = shoulder[s] + dvec3((s == 0 ? 1 : -1) * 0.015, 0.03, 0);
            Ellipsoid(part, Plain(c), c0, dvec3(0.085, 0.055, 0.085) * size, false);
            if (spikes)
                Cone(part, Plain(spike), c0 + dvec3(0, 0.04, 0) * size,
                     c0 + dvec3((s == 0 ? 0.04 : -0.04), 0.14, 0) * size, 0.025 * size, 0.006, false);
        }
    }
    void Backpack(const Rgb& c, double w = 0.13, double h = 0.17) {
        Box(kChest, Plain(c), dvec3(0, chestY + 0.1 * sy, body.chestD + 0.06), dvec3(w, h, 0.06), 0.04, false);
    }
    void Cape(const Rgb& c, double length) {
        const double top = shoulderY + 0.01;
        Box(kChest, Plain(c), dvec3(0, top - length / 2, body.chestD + 0.025),
            dvec3(body.shoulderW + 0.02, length / 2, 0.012), 0.01, false);
    }
    void Scarf(const Rgb& c) { Torus(kChest, Plain(c), dvec3(0, neckY + 0.015, 0.0), body.neckR + 0.01, 0.03); }
    void Beard(const Rgb& c, double size = 1.0) {
        st().beard = true;
        st().beardColour = c;
        Ellipsoid(kHead, Plain(c), headC + dvec3(0, -headR.y * 0.72, -headR.z * 0.55), dvec3(0.07, 0.07, 0.05) * size);
    }
    void LongHair() {
        st().hairStyle = 2;
        Ellipsoid(kHead, rHair, headC + dvec3(0, -headR.y * 0.35, headR.z * 0.35),
                  dvec3(headR.x * 1.05, headR.y * 1.05, headR.z * 0.75));
    }
    void Ponytail() {
        Cone(kHead, rHair, headC + dvec3(0, headR.y * 0.3, headR.z * 0.95),
             headC + dvec3(0, -headR.y * 0.9, headR.z * 1.3), 0.045, 0.03, false);
    }
    void Bun() { Ellipsoid(kHead, rHair, headC + dvec3(0, headR.y * 0.95, headR.z * 0.35), dvec3(0.05)); }
    void Afro(const Rgb& c) {
        Shape& s = Ellipsoid(kHead, Plain(c), headC + dvec3(0, headR.y * 0.3, headR.z * 0.1),
                             headR * dvec3(1.45, 1.2, 1.35), false);
        s.clipped = true;
        s.clipPoint = headC + dvec3(0, headR.y * 0.22, -headR.z * 0.45);
        s.clipNormal = glm::normalize(dvec3(0, -1, -1.2));
    }
    void Mohawk() {
        st().hairStyle = 3;
        Ellipsoid(kHead, rHair, headC + dvec3(0, headR.y * 0.85, headR.z * 0.1), dvec3(0.022, 0.09, headR.z * 0.95),
                  false);
    }
    void Nose(const Rgb& c, double r) {
        Ellipsoid(kHead, Plain(c), headC + dvec3(0, -headR.y * 0.12, -headR.z * 1.02), dvec3(r), false);
    }
    void RoundEars(const Rgb& c, double r) {
        for (int s = 0; s < 2; ++s)
            Ellipsoid(kHead, Plain(c), headC + dvec3((s == 0 ? 1 : -1) * headR.x * 0.75, headR.y * 0.85, 0.0),
                      dvec3(r, r, r * 0.6), false);
    }
    void Skirt(const Rgb& c, double lengthFrac) {
        // A flared cone cut flat at the hem.
        const double top = waistY - 0.065 * sy;
        const double bottom = top - (top - knee[0].y) * lengthFrac;
        const double hemR = body.pelvisW + 0.035 + 0.06 * lengthFrac;
        Shape& s = Cone(kPelvis, Plain(c), dvec3(0, top, 0.005), dvec3(0, bottom - hemR * 0.5, 0.005),
                        body.pelvisW + 0.012, hemR, false);
        s.clipped = true;
        s.clipPoint = dvec3(0, bottom, 0);
        s.clipNormal = dvec3(0, -1, 0);
    }
    void Belt(const Rgb& c, const Rgb& buckle) {
        st().hasBelt = true;
        st().belt = c;
        st().beltY0 = waistY - 0.075 * sy;
        st().beltY1 = waistY - 0.035 * sy;
        Seed(dvec3(0, (st().beltY0 + st().beltY1) / 2, -body.pelvisD - 0.05), buckle, 0.8);
    }
    void Buttons(int n, const Rgb& c) {
        for (int i = 0; i < n; ++i) Seed(dvec3(0, chestY + 0.2 * sy - i * 0.075 * sy, -body.chestD - 0.1), c, 0.8);
    }
    void Antenna(const Rgb& c, const Rgb& ball) {
        Cone(kHead, Plain(c), headC + dvec3(0, headR.y * 0.9, 0), headC + dvec3(0, headR.y * 0.9 + 0.12, 0), 0.012,
             0.012, false);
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
        Box(kHead, rNemes, headC + dvec3(0, -headR.y * 1.1, headR.z * 0.4), dvec3(headR.x * 1.2, headR.y * 0.7, 0.03),
            0.02, false);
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
    const double ankleY = lift + 0.085 * sy, kneeY = lift + 0.46 * sy, hipY = lift + 0.86 * sy;
    pelvisY = lift + 0.92 * sy;
    waistY = lift + 1.04 * sy;
    chestY = lift + 1.17 * sy;
    shoulderY = lift + 1.38 * sy;
    neckY = lift + 1.43 * sy;
    headR = dvec3(0.094, 0.117, 0.104) * b.head * std::sqrt(sy);
    headC = dvec3(0, neckY + 0.05 * sy + headR.y * 0.8, -0.005);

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
    const int upperLeg[2] = {kUpperLegL, kUpperLegR}, lowerLeg[2] = {kLowerLegL, kLowerLegR},
              foot[2] = {kFootL, kFootR};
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
            Shape& ear =
                Ellipsoid(kHead, rSkin, headC + dvec3((s == 0 ? 1 : -1) * headR.x * 0.97, -headR.y * 0.05, 0.012),
                          dvec3(0.016, 0.032, 0.022), false);
            ear.spacing = 0.8;
        }
    }
    if (nose) {
        Shape& n = Ellipsoid(kHead, rSkin, headC + dvec3(0, -headR.y * 0.15, -headR.z * 0.98),
                             dvec3(0.017, 0.024, 0.02), false);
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
    bones[kPelvis].push_back(sphere("bone_pelvis", dvec3(0, pelvisY - 0.01 * sy, 0.01),
                                    dvec3(bd.pelvisW * 0.6, 0.055 * sy, bd.pelvisD * 0.45)));
    bones[kSpine].push_back(capsule("bone_spine", dvec3(0, waistY - 0.04 * sy, bd.bellyD * 0.45),
                                    dvec3(0, chestY, bd.bellyD * 0.45), 0.022 * sy));
    bones[kChest].push_back(
        capsule("bone_spine_upper", dvec3(0, chestY, bd.chestD * 0.5), dvec3(0, neckY, bd.chestD * 0.4), 0.02 * sy));
    for (int i = 0; i < 3; ++i) {
        const double y = chestY + (0.05 + 0.075 * i) * sy;
        const double w = bd.chestW * (0.72 + 0.1 * i);
        bones[kChest].push_back(capsule(i == 0 ? "bone_rib0" : (i == 1 ? "bone_rib1" : "bone_rib2"), dvec3(-w, y, 0.01),
                                        dvec3(w, y, 0.01), 0.016 * sy));
    }
    bones[kHead].push_back(sphere("bone_skull", headC + dvec3(0, 0.01, 0.005), headR * 0.74));
    bones[kHead].push_back(
        capsule("bone_neck", dvec3(0, neckY - 0.03 * sy, 0.01), dvec3(0, neckY + 0.07 * sy, 0.01), 0.018 * sy));
    const int upperArm[2] = {kUpperArmL, kUpperArmR}, lowerArm[2] = {kLowerArmL, kLowerArmR};
    const int upperLeg[2] = {kUpperLegL, kUpperLegR}, lowerLeg[2] = {kLowerLegL, kLowerLegR},
              foot[2] = {kFootL, kFootR};
    for (int s = 0; s < 2; ++s) {
        bones[upperArm[s]].push_back(capsule("bone_humerus", shoulder[s], elbow[s], bd.armR * 0.36));
        bones[lowerArm[s]].push_back(capsule("bone_forearm", elbow[s], hand[s], bd.armR * 0.3));
        bones[upperLeg[s]].push_back(capsule("bone_femur", hip[s], knee[s], bd.legR * 0.34));
        bones[lowerLeg[s]].push_back(capsule("bone_tibia", knee[s], ankle[s], bd.legR * 0.3));
        bones[foot[s]].push_back(capsule("bone_foot", ankle[s] + dvec3(0, -0.02, 0.01),
                                         dvec3(ankle[s].x, lift + 0.03, -0.13 * bd.foot), 0.02));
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
    box(kPelvis, dvec3(0, pelvisY - 0.01 * sy, 0.005), dvec3(bd.pelvisW * 1.7, 0.2 * sy, bd.pelvisD * 1.7), 12,
        dvec3(0), dvec3(0));
    box(kSpine, dvec3(0, waistY + 0.05 * sy, 0), dvec3(bd.bellyW * 1.7, 0.2 * sy, bd.bellyD * 1.7), 8,
        dvec3(-25, -15, -15), dvec3(25, 15, 15));
    box(kChest, dvec3(0, chestY + 0.1 * sy, 0.005), dvec3(bd.chestW * 1.8, 0.3 * sy, bd.chestD * 1.7), 12,
        dvec3(-20, -15, -15), dvec3(20, 15, 15));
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
            if (brows && s.maskStyle != 1)
                Seed(headC + dvec3(x * headR.x * 0.4, headR.y * 0.38, -headR.z * 0.95), brow, 0.8);
            if (blush) Seed(headC + dvec3(x * headR.x * 0.62, -headR.y * 0.25, -headR.z * 0.8), Hex(0xF29A9A), 0.8);
        }
        if (s.maskStyle != 1 && s.maskStyle != 3) {
            for (int i = -1; i <= 1; ++i)
                Seed(headC + dvec3(i * headR.x * 0.22, -headR.y * 0.47 + (i == 0 ? -0.004 : 0.006), -headR.z), mouth,
                     0.8);
        }
    } else if (glowEyes) {
        for (int side = 0; side < 2; ++side)
            Seed(headC + dvec3((side == 0 ? 1 : -1) * headR.x * 0.37, headR.y * 0.1, -headR.z), eyeGlow, 0.8);
    }
}

}  // namespace

// ---- Themes ----------------------------------------------------------------------------------------
// Each theme sets the proportions it wants, builds the body, then dresses it. The builder's random
// numbers (seeded by the level code) pick the stage's own colours and details.
namespace {

struct ThemeContext {
    Builder& b;
    int stage;
    bool boss;
    bool reward;
};

using Theme = void (*)(ThemeContext&);

void Bossify(Body& body, double height) {
    body.height = height;
    body.shoulderW *= 1.28;
    body.chestW *= 1.3;
    body.chestD *= 1.25;
    body.bellyW *= 1.3;
    body.bellyD *= 1.3;
    body.pelvisW *= 1.2;
    body.pelvisD *= 1.2;
    body.hipW *= 1.12;
    body.armR *= 1.4;
    body.legR *= 1.28;
    body.neckR *= 1.35;
    body.hand *= 1.2;
    body.foot *= 1.15;
    body.head *= 1.05;
    body.armAngle = 17;
}

// Build variety: slim, regular, stocky or round.
void Build(Builder& b, int kind) {
    Body& y = b.body;
    switch (kind) {
        case 0:
            y.shoulderW *= 0.93, y.chestW *= 0.92, y.bellyW *= 0.9, y.armR *= 0.9, y.legR *= 0.92, y.pelvisW *= 0.96;
            break;
        case 2:
            y.shoulderW *= 1.07, y.chestW *= 1.08, y.chestD *= 1.08, y.armR *= 1.1, y.legR *= 1.08, y.neckR *= 1.1;
            break;
        case 3:
            y.bellyW *= 1.32, y.bellyD *= 1.5, y.chestD *= 1.12, y.pelvisW *= 1.1, y.pelvisD *= 1.2, y.legR *= 1.08;
            break;
        default:
            break;
    }
}

const Rgb kBright[] = {Hex(0xE74C3C), Hex(0x3D7BD9), Hex(0x27AE60), Hex(0xF1C40F),
                       Hex(0x8E44AD), Hex(0xFF8C42), Hex(0x1ABC9C), Hex(0xE84393)};

void Casual(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 4);
    b.BuildBody();
    auto& s = b.st();
    s.top = b.PickOf(kBright);
    s.top2 = Hex(0xFFFFFF);
    const Rgb jeans[] = {Hex(0x34558B), Hex(0x2C3E50), Hex(0x5D6D7E), Hex(0x8B5A2B)};
    s.bottom = b.PickOf(jeans);
    const Rgb shoes[] = {Hex(0xF2F2F2), Hex(0x333333), Hex(0xD0463B)};
    s.shoes = b.PickOf(shoes);
    const int patterns[] = {kPlain, kStripes, kLogo, kVNeck};
    s.pattern = b.PickOf(patterns);
    s.logo = Hex(0xFFFFFF);
    if (t.stage % 2 == 0) {
        s.hairStyle = 2;
        b.LongHair();
    }
    if (t.stage == 3) b.Cap(b.PickOf(kBright), Hex(0x333333));
    if (t.boss) {  // the gang leader
        s.top = Hex(0x2B2B2B);
        s.bottom = Hex(0x1C1C1C);
        s.pattern = kLogo;
        s.logo = Hex(0xE74C3C);
        s.sleeve = 0;
        s.hair = Hex(0xE74C3C);
        b.Mohawk();
        b.ShoulderPads(Hex(0x3A3A3A), true, Hex(0xDDDDDD));
        b.Belt(Hex(0x222222), Hex(0xD8D8D8));
        b.Glasses(Hex(0x151515));
    }
}

void Farmer(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage == 2 ? 3 : 1);
    b.BuildBody();
    auto& s = b.st();
    const Rgb shirts[] = {Hex(0xD64541), Hex(0xE67E22), Hex(0xF5F5DC), Hex(0x6AB04C)};
    s.top = b.PickOf(shirts);
    s.top2 = Scale(s.top, 0.7);
    s.pattern = kBib;
    s.bottom = Hex(0x3B6BA5);
    s.boots = true;
    s.boot = Hex(0x5B3A1E);
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = Scale(s.top, 0.8);
    b.BrimHat(Hex(0xE6C36A), Hex(0xC0392B), 0.2, 0.1, 0.1);
    if (t.stage % 2) b.Beard(s.hair);
    if (t.boss) {  // the giant scarecrow
        s.top = Hex(0x8E6E3A);
        s.bottom = Hex(0x4A5D23);
        s.pattern = kTorn;
        s.skin = Hex(0xE8C97A);
        b.glowEyes = true;
        b.eyeGlow = Hex(0xFF7A00);
        b.Scarf(Hex(0xC0392B));
    }
}

void Athlete(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    const Rgb kits[] = {Hex(0xE74C3C), Hex(0x2980B9), Hex(0xF1C40F), Hex(0x27AE60), Hex(0xFFFFFF)};
    s.top = b.PickOf(kits);
    s.top2 = s.top.r + s.top.g + s.top.b > 2.5 ? Hex(0x2C3E50) : Hex(0xFFFFFF);
    s.pattern = b.Chance(0.5) ? kStripes : kTwoTone;
    s.stripe = 0.09;
    s.legs = 1;
    s.bottom = s.top2;
    s.socks = true;
    s.sock = s.top;
    s.shoes = Hex(0x222222);
    s.hairStyle = 4;
    b.Buttons(0, s.top);
    if (t.stage % 2) {  // headband
        s.maskStyle = 0;
        b.Helmet(s.top2, 0.42, 1.03);
    }
    if (t.boss) {  // the champion: helmet, pads and the big number
        s.top = Hex(0x1B2631);
        s.top2 = Hex(0xF1C40F);
        s.pattern = kLogo;
        s.logo = Hex(0xF1C40F);
        s.logoR = 0.1;
        b.ShoulderPads(Hex(0x1B2631), false, Hex(0));
        b.FullHelm(Hex(0xF1C40F), Hex(0x1B2631));
    }
}

void Chef(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 2 ? 3 : 1);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xF7F7F7);
    s.top2 = Hex(0xDADADA);
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = Hex(0xDADADA);
    const Rgb checks[] = {Hex(0x2C3E50), Hex(0x555555), Hex(0x1F3A5F)};
    s.bottom = b.PickOf(checks);
    s.shoes = Hex(0x222222);
    b.Buttons(4, Hex(0x2C3E50));
    Shape& hat = b.Cylinder(kHead, b.Plain(Hex(0xFFFFFF)), b.headC + dvec3(0, b.headR.y * 1.05, 0), b.headR.x * 1.05,
                            0.07, 0.03);
    (void)hat;
    b.Ellipsoid(kHead, b.Plain(Hex(0xFFFFFF)), b.headC + dvec3(0, b.headR.y * 1.55, 0),
                dvec3(b.headR.x * 1.35, 0.075, b.headR.z * 1.3), false);
    b.Scarf(t.stage % 2 ? Hex(0xE74C3C) : Hex(0x3498DB));
    if (t.stage >= 3) b.Beard(s.hair, 0.8);
    if (t.boss) {  // the head chef with the cleaver
        s.top = Hex(0x2C2C2C);
        s.top2 = Hex(0x444444);
        b.Buttons(4, Hex(0xD4AF37));
        b.Sword(Hex(0xC8CED6), Hex(0x5B3A1E), 0.35);
        b.glowEyes = true;
        b.eyeGlow = Hex(0xFF3B30);
    }
}

void Police(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0x2E4A7D);
    s.top2 = Hex(0x1E2F50);
    s.sleeve = t.stage % 2 ? 1 : 2;
    s.bottom = Hex(0x1E2F50);
    s.shoes = Hex(0x111111);
    s.gloves = t.stage == 4;
    s.glove = Hex(0x111111);
    b.Belt(Hex(0x111111), Hex(0xC0C0C0));
    b.Cap(Hex(0x1E2F50), Hex(0x111111));
    b.Gem(dvec3(b.body.chestW * 0.5, b.chestY + 0.17 * b.sy, -b.body.chestD - 0.05), Hex(0xF1C40F));
    if (t.stage == 3) b.Glasses(Hex(0x111111));
    if (t.boss) {  // riot captain
        s.top = Hex(0x222A35);
        s.pattern = kPlates;
        s.top2 = Hex(0x11151B);
        b.FullHelm(Hex(0x222A35), Hex(0x6FA8DC));
        b.ShoulderPads(Hex(0x222A35), false, Hex(0));
        b.Shield(Hex(0x444444), Hex(0x9EC9F0), Hex(0x222A35), false, 0.2);
    }
}

void Pirate(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 4);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xF2F2F2);
    const Rgb stripes[] = {Hex(0xC0392B), Hex(0x1F3A93), Hex(0x222222)};
    s.top2 = b.PickOf(stripes);
    s.pattern = kStripes;
    s.stripe = 0.06;
    s.bottom = Hex(0x4A3728);
    s.boots = true;
    s.boot = Hex(0x1B1B1B);
    b.Belt(Hex(0x5B3A1E), Hex(0xE8C547));
    b.Helmet(s.top2, 0.3, 1.06);  // bandana
    if (t.stage % 2) b.EyePatch(Hex(0x111111));
    b.Beard(Scale(s.hair, 0.9), 0.9);
    if (t.boss) {  // the captain
        s.top = Hex(0x7B1E1E);
        s.pattern = kOpenJacket;
        s.top2 = Hex(0xF2F2F2);
        s.sleeve = 2;
        s.cuffs = true;
        s.cuff = Hex(0xE8C547);
        b.BrimHat(Hex(0x1B1B1B), Hex(0xE8C547), 0.24, 0.11, 0.12, -8);
        b.Sword(Hex(0xD5DBE1), Hex(0xE8C547), 0.5);
        b.ShoulderPads(Hex(0xE8C547), false, Hex(0), 0.8);
    }
}

void Ninja(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 0);
    b.BuildBody();
    auto& s = b.st();
    const Rgb suits[] = {Hex(0x1C1C24), Hex(0x1F2A44), Hex(0x3B1F2B), Hex(0x243B2A)};
    s.top = b.PickOf(suits);
    s.top2 = Scale(s.top, 1.4);
    s.bottom = s.top;
    s.mask = s.top;
    s.maskStyle = 1;
    s.sleeve = 2;
    s.gloves = true;
    s.glove = Scale(s.top, 0.8);
    s.boots = true;
    s.boot = Scale(s.top, 0.8);
    s.shoes = s.boot;
    s.pattern = kSash;
    const Rgb sashes[] = {Hex(0xC0392B), Hex(0xF1C40F), Hex(0xECF0F1)};
    s.top2 = b.PickOf(sashes);
    b.Belt(s.top2, s.top2);
    b.brows = false;
    if (t.boss) {  // the shadow master
        s.top = Hex(0x111111);
        s.mask = Hex(0x111111);
        s.top2 = Hex(0x8E44AD);
        b.glowEyes = true;
        b.eyeGlow = Hex(0xB266FF);
        b.ShoulderPads(Hex(0x2B2B2B), true, Hex(0x8E44AD));
        b.Sword(Hex(0xCFD8DC), Hex(0x111111), 0.6);
    }
}

void Soldier(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    const Rgb camos[][2] = {
        {Hex(0x556B2F), Hex(0x8F9779)}, {Hex(0xC2B280), Hex(0x8B7D5B)}, {Hex(0x4B5D67), Hex(0x9AA5AD)}};
    const auto& c = camos[b.One<int>({0, 1, 2})];
    s.top = c[0];
    s.top2 = c[1];
    s.pattern = kCamo;
    s.bottom = c[0];
    s.sleeve = 2;
    s.boots = true;
    s.boot = Hex(0x2B2B2B);
    s.shoes = s.boot;
    b.Belt(Hex(0x3B3B2B), Hex(0x888888));
    b.Helmet(Scale(c[0], 0.85), 0.22, 1.15);
    b.Backpack(Scale(c[0], 0.8));
    if (t.stage % 2) b.Glasses(Hex(0x111111));
    if (t.boss) {  // the general
        s.top = Hex(0x3E4A2A);
        s.pattern = kPlain;
        b.ShoulderPads(Hex(0xD4AF37), false, Hex(0), 0.8);
        b.Buttons(4, Hex(0xD4AF37));
        b.Beard(Hex(0x777777), 0.8);
    }
}

void Knight(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    const Rgb metals[] = {Hex(0xA9B2BC), Hex(0x8D99A6), Hex(0xB8B0A0)};
    s.top = b.PickOf(metals);
    s.top2 = Scale(s.top, 0.7);
    s.pattern = kPlates;
    s.sleeve = 2;
    s.bottom = s.top;
    s.gloves = true;
    s.glove = s.top2;
    s.boots = true;
    s.boot = s.top2;
    s.shoes = s.top2;
    const Rgb heraldry[] = {Hex(0xC0392B), Hex(0x2E5EAA), Hex(0x1E8449)};
    const Rgb field = t.boss ? Hex(0x8B0000) : b.PickOf(heraldry);
    b.Belt(Hex(0x5B3A1E), Hex(0xE8C547));
    b.FullHelm(s.top, Hex(0x202020));
    b.Shield(s.top2, field, Hex(0xE8C547), true);
    if (t.stage >= 3) b.Cape(field, 0.9 * b.sy);
    if (t.boss) {  // the black knight
        s.top = Hex(0x2C2F33);
        s.top2 = Hex(0x8B0000);
        s.glove = s.boot = s.shoes = Hex(0x1A1A1A);
        s.bottom = Hex(0x2C2F33);
        b.FullHelm(Hex(0x2C2F33), Hex(0x111111));
        b.Horns(Hex(0xE0D6C0), 1.1);
        b.ShoulderPads(Hex(0x2C2F33), true, Hex(0x8B0000));
        b.Sword(Hex(0xB0B7BF), Hex(0x8B0000), 0.65);
        b.glowEyes = true;
        b.eyeGlow = Hex(0xFF2A2A);
    }
}

void Cowboy(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 3);
    b.BuildBody();
    auto& s = b.st();
    const Rgb shirts[] = {Hex(0xB03A2E), Hex(0x2E86C1), Hex(0xF0E6D2), Hex(0x7D6608)};
    s.top = b.PickOf(shirts);
    s.top2 = Hex(0x6E4B2A);
    s.pattern = kOpenJacket;
    s.sleeve = 2;
    s.bottom = Hex(0x3C5A82);
    s.boots = true;
    s.boot = Hex(0x7A4A24);
    s.shoes = s.boot;
    b.Belt(Hex(0x5B3A1E), Hex(0xD4AF37));
    const Rgb hats[] = {Hex(0x8B5A2B), Hex(0xE8D8B0), Hex(0x2B2B2B)};
    b.BrimHat(b.PickOf(hats), Hex(0x3B2A1E), 0.24, 0.1, 0.11);
    b.Scarf(Hex(0xC0392B));
    if (t.stage % 2 == 0) b.Beard(s.hair, 0.7);
    if (t.boss) {  // the outlaw
        s.top = Hex(0x222222);
        s.top2 = Hex(0x8B0000);
        b.BrimHat(Hex(0x151515), Hex(0x8B0000), 0.27, 0.11, 0.13);
        s.maskStyle = 3;
        s.mask = Hex(0x8B0000);
    }
}

void Firefighter(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    const Rgb coats[] = {Hex(0xC9A227), Hex(0x2C2C2C), Hex(0xB03A2E)};
    s.top = b.PickOf(coats);
    s.top2 = Hex(0xE8F55A);
    s.pattern = kStripes;
    s.stripe = 0.16;
    s.sleeve = 2;
    s.bottom = s.top;
    s.boots = true;
    s.boot = Hex(0x222222);
    s.shoes = s.boot;
    s.gloves = true;
    s.glove = Hex(0x3A3A3A);
    b.Helmet(Hex(0xC0392B), 0.2, 1.16);
    b.Box(kHead, b.Plain(Hex(0xC0392B)), b.headC + dvec3(0, b.headR.y * 0.15, b.headR.z * 0.9),
          dvec3(b.headR.x * 1.1, 0.012, 0.06), 0.01, false);
    b.Backpack(Hex(0xD0D3D4), 0.09, 0.19);
    if (t.boss) {  // the fire chief, coat ablaze
        s.top = Hex(0x1C1C1C);
        s.top2 = Hex(0xFF6A00);
        b.Helmet(Hex(0xF1F1F1), 0.2, 1.16);
        b.ShoulderPads(Hex(0xFF6A00), false, Hex(0));
    }
}

void Doctor(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 4);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xF5F7FA);
    s.top2 = Hex(0x48C9B0);
    s.pattern = kOpenJacket;
    s.sleeve = 2;
    const Rgb scrubs[] = {Hex(0x48C9B0), Hex(0x5DADE2), Hex(0xA569BD)};
    s.top2 = b.PickOf(scrubs);
    s.bottom = s.top2;
    s.shoes = Hex(0xF5F7FA);
    s.maskStyle = t.stage % 2 ? 3 : 0;
    s.mask = Hex(0x9AD1E8);
    b.Glasses(Hex(0x333333));
    b.Cap(s.top2, s.top2);
    if (t.stage % 2 == 0) {
        s.hairStyle = 2;
        b.LongHair();
    }
    if (t.boss) {  // the mad scientist
        s.top = Hex(0xEDEDED);
        s.top2 = Hex(0x5D4037);
        s.hair = Hex(0xF5F5F5);
        b.Afro(Hex(0xF5F5F5));
        s.maskStyle = 0;
        b.glowEyes = true;
        b.eyeGlow = Hex(0x7CFC00);
        b.Gem(dvec3(b.body.chestW * 0.5, b.chestY + 0.12 * b.sy, -b.body.chestD - 0.05), Hex(0x7CFC00));
    }
}

void Viking(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 2 ? 2 : 3);
    b.BuildBody();
    auto& s = b.st();
    const Rgb tunics[] = {Hex(0x6B4E31), Hex(0x2F4F4F), Hex(0x7B241C)};
    s.top = b.PickOf(tunics);
    s.top2 = Hex(0xC8B89A);
    s.pattern = kOpenJacket;
    s.sleeve = 0;
    s.bottom = Hex(0x5D4A36);
    s.boots = true;
    s.boot = Hex(0x8C7355);
    s.hair = b.One<Rgb>({Hex(0xD9A441), Hex(0xB5482A), Hex(0xE3C16F)});
    s.hairStyle = 2;
    b.LongHair();
    b.Beard(s.hair, 1.25);
    b.Belt(Hex(0x3B2A1E), Hex(0xC0C0C0));
    b.Helmet(Hex(0x9AA3AD), 0.3, 1.1);
    b.Horns(Hex(0xEDE3CF), 0.9);
    b.Shield(Hex(0x6B4E31), Hex(0xC0392B), Hex(0xC0C0C0), false, 0.19);
    if (t.boss) {  // the jarl
        b.ShoulderPads(Hex(0xB7A48A), false, Hex(0), 1.1);
        b.Cape(Hex(0x7B241C), 1.0 * b.sy);
        b.Sword(Hex(0xC0C7CF), Hex(0x3B2A1E), 0.5);
    }
}

void Samurai(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    const Rgb armours[] = {Hex(0xA93226), Hex(0x1B2631), Hex(0x7D3C98)};
    s.top = b.PickOf(armours);
    s.top2 = Hex(0xE8C547);
    s.pattern = kPlates;
    s.sleeve = 2;
    s.bottom = Hex(0x2C2C2C);
    s.boots = true;
    s.boot = Hex(0x1B1B1B);
    s.shoes = s.boot;
    s.hairStyle = 1;
    b.Helmet(s.top, 0.25, 1.14);
    b.Cone(kHead, b.Plain(Hex(0xE8C547)), b.headC + dvec3(0.03, b.headR.y * 0.9, -b.headR.z * 0.8),
           b.headC + dvec3(0.12, b.headR.y * 1.5, -b.headR.z * 1.0), 0.014, 0.008, false);
    b.Cone(kHead, b.Plain(Hex(0xE8C547)), b.headC + dvec3(-0.03, b.headR.y * 0.9, -b.headR.z * 0.8),
           b.headC + dvec3(-0.12, b.headR.y * 1.5, -b.headR.z * 1.0), 0.014, 0.008, false);
    b.ShoulderPads(s.top, false, Hex(0), 1.05);
    b.Skirt(s.top, 0.45);
    if (t.stage % 2) b.Sword(Hex(0xE5E8E8), Hex(0x1B1B1B), 0.55);
    if (t.boss) {  // the shogun with the oni mask
        s.maskStyle = 3;
        s.mask = Hex(0xA93226);
        b.glowEyes = true;
        b.eyeGlow = Hex(0xFFD700);
        b.Horns(Hex(0xE8C547), 0.8);
        b.Sword(Hex(0xE5E8E8), Hex(0xE8C547), 0.7);
    }
}

void Astronaut(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xF4F6F7);
    const Rgb accents[] = {Hex(0xE67E22), Hex(0x3498DB), Hex(0xE74C3C)};
    s.top2 = b.PickOf(accents);
    s.pattern = kLogo;
    s.logo = s.top2;
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = s.top2;
    s.bottom = s.top;
    s.boots = true;
    s.boot = Hex(0xBDC3C7);
    s.shoes = s.boot;
    s.gloves = true;
    s.glove = s.top2;
    b.Bubble(Hex(0xF4F6F7), Hex(0x1F3A5F));
    b.Backpack(Hex(0xD5D8DC), 0.14, 0.2);
    if (t.boss) {  // the alien commander
        s.top = Hex(0x2E4053);
        s.top2 = Hex(0x58D68D);
        s.skin = Hex(0x7DCEA0);
        b.Bubble(Hex(0x2E4053), Hex(0x58D68D));
        b.Antenna(Hex(0x58D68D), Hex(0xF4D03F));
        b.ShoulderPads(Hex(0x58D68D), false, Hex(0));
    }
}

void Robot(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.ears = false;
    b.BuildBody();
    auto& s = b.st();
    const Rgb metals[] = {Hex(0xB3B6B7), Hex(0x5DADE2), Hex(0xF5B041), Hex(0xE74C3C)};
    s.top = b.PickOf(metals);
    s.top2 = Hex(0x4D5656);
    s.pattern = kPlates;
    s.skin = Scale(s.top, 0.85);
    s.hairStyle = 0;
    s.sleeve = 2;
    s.bottom = s.top2;
    s.shoes = s.top2;
    s.gloves = true;
    s.glove = s.top2;
    b.face = false;
    b.Box(kHead, b.Plain(s.top), b.headC, b.headR * dvec3(1.02, 0.95, 1.0), 0.035, false);
    b.Box(kHead, b.Plain(Hex(0x17202A)), b.headC + dvec3(0, b.headR.y * 0.12, -b.headR.z * 0.98),
          dvec3(b.headR.x * 0.8, 0.03, 0.012), 0.01, false);
    b.glowEyes = true;
    b.eyeGlow = Hex(0x5DFDFF);
    b.Antenna(s.top2, Hex(0xE74C3C));
    b.Gem(dvec3(0, b.chestY + 0.12 * b.sy, -b.body.chestD - 0.05), Hex(0x5DFDFF));
    if (t.boss) {  // the war machine
        s.top = Hex(0x424949);
        s.top2 = Hex(0xE74C3C);
        b.eyeGlow = Hex(0xFF2A2A);
        b.ShoulderPads(Hex(0x424949), true, Hex(0xE74C3C), 1.2);
    }
}

void Zombie(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 4);
    b.body.armAngle = 8;
    b.BuildBody();
    auto& s = b.st();
    const Rgb skins[] = {Hex(0x9BBF7A), Hex(0x8FAE8B), Hex(0xA7B88F)};
    s.skin = b.PickOf(skins);
    const Rgb rags[] = {Hex(0x6C7A89), Hex(0x7E5109), Hex(0x5B2C6F), Hex(0x7B7D7D)};
    s.top = b.PickOf(rags);
    s.pattern = kTorn;
    s.bottom = Hex(0x4A4A3A);
    s.legs = t.stage % 2;
    s.shoes = Hex(0x3B3B3B);
    s.hair = Hex(0x3B3B2E);
    s.hairStyle = 4;
    b.eye = Hex(0xE8F55A);
    b.mouth = Hex(0x4A1C1C);
    if (t.boss) {  // the brute
        s.skin = Hex(0x6E8B3D);
        s.sleeve = 0;
        s.top = Hex(0x4A3B2A);
        b.glowEyes = true;
        b.eyeGlow = Hex(0xFF3B30);
        b.Box(kChest, b.Plain(Hex(0x6E6E6E)), dvec3(b.body.chestW * 0.2, b.chestY + 0.2 * b.sy, -b.body.chestD * 0.95),
              dvec3(0.05, 0.012, 0.01), 0.006, false);
    }
}

void Clown(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 2 ? 3 : 1);
    b.BuildBody();
    auto& s = b.st();
    s.top = b.PickOf(kBright);
    s.top2 = b.PickOf(kBright);
    s.pattern = kTwoTone;
    s.bottom = b.PickOf(kBright);
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = Hex(0xFFFFFF);
    s.gloves = true;
    s.glove = Hex(0xFFFFFF);
    s.skin = Hex(0xFBEEE6);
    s.shoes = Hex(0xE74C3C);
    b.body.foot = 1.3;
    const Rgb wigs[] = {Hex(0xFF5E3A), Hex(0x3AB0FF), Hex(0x8CE000)};
    const Rgb wig = b.PickOf(wigs);
    if (!t.boss) {
        s.hairStyle = 0;
        b.Afro(wig);
    }
    b.Nose(Hex(0xE0202A), 0.028);
    b.Buttons(3, Hex(0xF1C40F));
    b.Collar(Hex(0xFFFFFF));
    b.mouth = Hex(0xE0202A);
    b.blush = true;
    if (t.boss) {  // the ringmaster
        s.top = Hex(0xB03A2E);
        s.top2 = Hex(0xF1C40F);
        s.pattern = kOpenJacket;
        s.bottom = Hex(0x1B1B1B);
        b.BrimHat(Hex(0x1B1B1B), Hex(0xB03A2E), 0.18, 0.1, 0.2);
        b.glowEyes = true;
        b.eyeGlow = Hex(0xFF2A2A);
    }
}

void Wizard(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 0);
    b.BuildBody();
    auto& s = b.st();
    const Rgb robes[] = {Hex(0x2E4A9E), Hex(0x6C3483), Hex(0x117864), Hex(0x7B241C)};
    s.top = t.boss ? Hex(0x1B1B2F) : b.PickOf(robes);
    s.top2 = Hex(0xF4D03F);
    s.pattern = kSash;
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = s.top2;
    s.bottom = Scale(s.top, 0.8);
    s.shoes = Hex(0x5B3A1E);
    s.hair = Hex(0xDADADA);
    b.Beard(Hex(0xEDEDED), 1.35);
    b.ConeHat(s.top, Scale(s.top, 0.85), 0.42, 0.1);
    b.Skirt(s.top, 0.7);
    if (t.boss) {  // the dark sorcerer
        s.top = Hex(0x1B1B2F);
        s.top2 = Hex(0x9B59B6);
        b.ConeHat(Hex(0x1B1B2F), Hex(0x2B2B4F), 0.5, 0.14);
        b.Cape(Hex(0x4A235A), 1.1 * b.sy);
        b.glowEyes = true;
        b.eyeGlow = Hex(0xC77DFF);
        b.Gem(dvec3(0, b.chestY + 0.18 * b.sy, -b.body.chestD - 0.05), Hex(0xC77DFF));
    }
}

void Punk(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 3);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0x1C1C1C);
    s.top2 = Hex(0xC0C0C0);
    s.pattern = kOpenJacket;
    s.sleeve = 2;
    const Rgb pants[] = {Hex(0x2C3E50), Hex(0x7B241C), Hex(0x1C1C1C)};
    s.bottom = b.PickOf(pants);
    s.boots = true;
    s.boot = Hex(0x111111);
    const Rgb dyes[] = {Hex(0xFF2E88), Hex(0x39FF14), Hex(0x00D1FF), Hex(0xFFD300)};
    s.hair = b.PickOf(dyes);
    b.Mohawk();
    b.Belt(Hex(0x111111), Hex(0xC0C0C0));
    for (int i = 0; i < 3; ++i)
        b.Gem(dvec3(b.body.shoulderW * 0.9, b.shoulderY + 0.02 - i * 0.0, -0.02 + i * 0.04), Hex(0xE0E0E0));
    if (t.stage % 2) b.Glasses(Hex(0x111111));
    if (t.boss) {  // the rock star
        b.ShoulderPads(Hex(0x1C1C1C), true, Hex(0xE0E0E0));
        s.pattern = kLogo;
        s.logo = s.hair;
        s.logoR = 0.08;
    }
}

void Boxer(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.body.hand = 1.45;
    b.BuildBody();
    auto& s = b.st();
    s.pattern = kBare;
    s.sleeve = 0;
    s.legs = 1;
    const Rgb trunks[] = {Hex(0xC0392B), Hex(0x2471A3), Hex(0xF1C40F), Hex(0x1E8449)};
    s.bottom = b.PickOf(trunks);
    s.shortsY = b.hip[0].y - 0.12 * b.sy;
    s.gloves = true;
    s.glove = s.bottom;
    s.socks = true;
    s.sock = Hex(0xFFFFFF);
    s.shoes = Hex(0xFFFFFF);
    s.hairStyle = 4;
    b.Belt(Hex(0xFFFFFF), s.bottom);
    for (int side = 0; side < 2; ++side)
        b.Ellipsoid(side == 0 ? kLowerArmL : kLowerArmR, b.Plain(s.bottom), b.hand[side], dvec3(0.075), false);
    if (t.stage % 2) b.Helmet(s.bottom, 0.15, 1.1);
    if (t.boss) {  // the heavyweight champion
        s.bottom = Hex(0xD4AF37);
        b.Belt(Hex(0xD4AF37), Hex(0xC0392B));
        b.Cape(Hex(0xD4AF37), 0.7 * b.sy);
    }
}

void Egyptian(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 0);
    b.BuildBody();
    auto& s = b.st();
    s.skin = b.One<Rgb>({Hex(0xC68A5A), Hex(0xB0764A), Hex(0xD9A066)});
    s.pattern = kBare;
    s.sleeve = 0;
    s.legs = 2;
    s.shoes = Hex(0xC8A165);
    b.Collar(Hex(0xE8B923));
    b.Nemes(Hex(0xE8B923), b.One<Rgb>({Hex(0x2456A6), Hex(0x1E8449), Hex(0x922B21)}));
    b.Skirt(Hex(0xF5F0E1), 0.55);
    b.Belt(Hex(0xE8B923), Hex(0x2456A6));
    if (t.boss) {  // the mummy king
        s.skin = Hex(0xE8E0C8);
        s.pattern = kStripes;
        s.top = Hex(0xE8E0C8);
        s.top2 = Hex(0xCFC6AA);
        s.stripe = 0.04;
        s.sleeve = 2;
        s.legs = 0;
        s.bottom = Hex(0xE8E0C8);
        b.glowEyes = true;
        b.eyeGlow = Hex(0x00E5FF);
    }
}

void Lumberjack(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 2 ? 2 : 3);
    b.BuildBody();
    auto& s = b.st();
    const Rgb plaids[] = {Hex(0xB03A2E), Hex(0x1E8449), Hex(0x2471A3)};
    s.top = b.PickOf(plaids);
    s.top2 = Hex(0x1C1C1C);
    s.pattern = kCamo;
    s.sleeve = 2;
    s.bottom = Hex(0x34558B);
    s.boots = true;
    s.boot = Hex(0x6E4B2A);
    b.Beanie(b.PickOf(kBright), Hex(0xFFFFFF));
    b.Beard(Scale(s.hair, 1.0), 1.2);
    s.hasBelt = false;
    if (t.boss) {  // the forest giant
        s.top = Hex(0x7B241C);
        s.skin = Hex(0xC8A27A);
        b.Sword(Hex(0x9AA3AD), Hex(0x6E4B2A), 0.4);
        b.ShoulderPads(Hex(0x6E4B2A), false, Hex(0), 1.1);
    }
}

void Gladiator(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    const Rgb tunics[] = {Hex(0xA93226), Hex(0xF0E6D2), Hex(0x5B2C6F)};
    s.top = b.PickOf(tunics);
    s.top2 = Hex(0xD4AF37);
    s.sleeve = 0;
    s.legs = 2;
    s.boots = true;
    s.boot = Hex(0x8C6239);
    s.shoes = s.boot;
    b.Skirt(s.top, 0.5);
    b.Belt(Hex(0x8C6239), Hex(0xD4AF37));
    b.Helmet(Hex(0xC9A227), 0.15, 1.13);
    b.Ellipsoid(kHead, b.Plain(Hex(0xC0392B)), b.headC + dvec3(0, b.headR.y * 1.25, 0.01),
                dvec3(0.025, 0.06, b.headR.z * 1.1), false);
    b.Shield(Hex(0xD4AF37), Hex(0xA93226), Hex(0xD4AF37), false, 0.18);
    if (t.boss) {  // the champion of the arena
        b.ShoulderPads(Hex(0xC9A227), true, Hex(0xEDEDED));
        b.Sword(Hex(0xD5DBE1), Hex(0xD4AF37), 0.5);
        b.Cape(Hex(0xA93226), 1.0 * b.sy);
    }
}

void Explorer(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, t.stage % 4);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xC8B27C);
    s.top2 = Hex(0x8B7D5B);
    s.pattern = kOpenJacket;
    s.sleeve = 1;
    s.legs = t.stage % 2;
    s.bottom = Hex(0xA89060);
    s.boots = true;
    s.boot = Hex(0x5B3A1E);
    s.socks = true;
    s.sock = Hex(0xE8DCC0);
    b.Helmet(Hex(0xE8DCC0), 0.12, 1.18);
    b.Cylinder(kHead, b.Plain(Hex(0xE8DCC0)), b.headC + dvec3(0, b.headR.y * 0.12, 0), b.headR.x * 1.75, 0.01, 0.008);
    b.Backpack(Hex(0x6E4B2A));
    b.Belt(Hex(0x5B3A1E), Hex(0xC0C0C0));
    if (t.boss) {  // the treasure hunter
        s.top = Hex(0x6E4B2A);
        b.BrimHat(Hex(0x5B3A1E), Hex(0x2B2B2B), 0.21, 0.1, 0.1);
        b.Sword(Hex(0x9AA3AD), Hex(0x5B3A1E), 0.45);
    }
}

void Superhero(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    const Rgb suits[][2] = {{Hex(0x2E5EAA), Hex(0xC0392B)},
                            {Hex(0x1E8449), Hex(0xF1C40F)},
                            {Hex(0x7D3C98), Hex(0x48C9B0)},
                            {Hex(0xC0392B), Hex(0xF1C40F)}};
    const Rgb villain[2] = {Hex(0x1B1B1B), Hex(0x27AE60)};  // the super villain
    const Rgb* c = t.boss ? villain : suits[b.One<int>({0, 1, 2, 3})];
    s.top = c[0];
    s.top2 = c[1];
    s.pattern = kLogo;
    s.logo = c[1];
    s.logoR = 0.075;
    s.sleeve = 2;
    s.bottom = c[0];
    s.boots = true;
    s.boot = c[1];
    s.shoes = c[1];
    s.gloves = true;
    s.glove = c[1];
    s.maskStyle = t.boss ? 1 : 2;
    s.mask = t.boss ? c[0] : c[1];
    b.Belt(Hex(0xF1C40F), Hex(0xF1C40F));
    b.Cape(t.boss ? Hex(0x4A235A) : c[1], (t.boss ? 1.15 : 1.0) * b.sy);
    if (t.boss) {
        b.glowEyes = true;
        b.eyeGlow = Hex(0x39FF14);
        b.ShoulderPads(Hex(0x1B1B1B), true, Hex(0x27AE60));
    }
}

// ---- Reward levels: treasure-like dolls ----

void GoldKing(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 3);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xE5B80B);
    s.top2 = Hex(0xFFF2A8);
    s.pattern = kOpenJacket;
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = Hex(0xFFFFFF);
    s.bottom = Hex(0xB8860B);
    s.shoes = Hex(0x8B0000);
    b.Crown(Hex(0xFFD700), Hex(0xE0115F));
    b.Cape(Hex(0xB22222), 1.05 * b.sy);
    b.Beard(Hex(0xF5F5F5), 1.1);
    b.Buttons(3, Hex(0xE0115F));
}

void Candy(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 3);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xFF9ECD);
    s.top2 = Hex(0xFFFFFF);
    s.pattern = kStripes;
    s.stripe = 0.05;
    s.sleeve = 1;
    s.bottom = Hex(0x9DE3FF);
    s.shoes = Hex(0xB388FF);
    s.hair = Hex(0xFFB3E6);
    s.hairStyle = 2;
    b.LongHair();
    b.Bun();
    b.blush = true;
    b.Skirt(Hex(0xB388FF), 0.5);
    for (int i = 0; i < 5; ++i)
        b.Gem(b.headC + dvec3(-0.08 + i * 0.04, b.headR.y * 0.75, -b.headR.z * 0.55),
              i % 2 ? Hex(0xFFEB3B) : Hex(0x69F0AE));
}

void Santa(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 3);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xD32F2F);
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = Hex(0xFFFFFF);
    s.bottom = Hex(0xD32F2F);
    s.boots = true;
    s.boot = Hex(0x1B1B1B);
    s.gloves = true;
    s.glove = Hex(0x1B1B1B);
    b.Belt(Hex(0x1B1B1B), Hex(0xFFD700));
    b.Beard(Hex(0xFFFFFF), 1.4);
    s.hair = Hex(0xFFFFFF);
    b.Cone(kHead, b.Plain(Hex(0xD32F2F)), b.headC + dvec3(0, b.headR.y * 0.55, 0),
           b.headC + dvec3(0.04, b.headR.y * 1.9, 0.1), b.headR.x * 1.08, 0.02, false);
    b.Torus(kHead, b.Plain(Hex(0xFFFFFF)), b.headC + dvec3(0, b.headR.y * 0.55, 0), b.headR.x * 1.02, 0.035);
    b.Ellipsoid(kHead, b.Plain(Hex(0xFFFFFF)), b.headC + dvec3(0.04, b.headR.y * 1.92, 0.1), dvec3(0.04), false);
    b.Nose(Hex(0xF1948A), 0.022);
    b.blush = true;
}

void Pumpkin(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 1);
    b.ears = false;
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0x4A235A);
    s.top2 = Hex(0xFF8C00);
    s.pattern = kStripes;
    s.stripe = 0.1;
    s.sleeve = 2;
    s.bottom = Hex(0x1B1B1B);
    s.shoes = Hex(0x1B1B1B);
    s.gloves = true;
    s.glove = Hex(0x1B1B1B);
    b.face = false;
    b.Ellipsoid(kHead, b.Plain(Hex(0xFF8C00)), b.headC + dvec3(0, 0.01, 0), b.headR * dvec3(1.4, 1.05, 1.25), false);
    b.Cone(kHead, b.Plain(Hex(0x2E7D32)), b.headC + dvec3(0, b.headR.y * 1.0, 0),
           b.headC + dvec3(0.02, b.headR.y * 1.4, 0), 0.02, 0.014, false);
    for (int side = 0; side < 2; ++side)
        b.Seed(b.headC + dvec3((side ? -1 : 1) * b.headR.x * 0.5, b.headR.y * 0.15, -b.headR.z * 1.25), Hex(0xFFE066));
    for (int i = -2; i <= 2; ++i)
        b.Seed(b.headC + dvec3(i * b.headR.x * 0.25, -b.headR.y * (0.45 - 0.08 * (i * i) / 4.0), -b.headR.z * 1.25),
               Hex(0xFFE066));
    b.Cape(Hex(0x1B1B1B), 1.0 * b.sy);
}

void Diamond(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0x7FDBFF);
    s.top2 = Hex(0xE0FFFF);
    s.pattern = kPlates;
    s.sleeve = 2;
    s.bottom = Hex(0x39CCCC);
    s.gloves = true;
    s.glove = Hex(0xE0FFFF);
    s.boots = true;
    s.boot = Hex(0x39CCCC);
    s.shoes = s.boot;
    s.skin = Hex(0xD6F5FF);
    s.hair = Hex(0xFFFFFF);
    b.FullHelm(Hex(0x7FDBFF), Hex(0x0B3C5D));
    b.ShoulderPads(Hex(0xE0FFFF), true, Hex(0x7FDBFF));
    b.Shield(Hex(0xE0FFFF), Hex(0x39CCCC), Hex(0xFFFFFF), true, 0.18);
    b.glowEyes = true;
    b.eyeGlow = Hex(0xFFFFFF);
}

void Pharaoh(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    s.skin = Hex(0xC68A5A);
    s.pattern = kBare;
    s.sleeve = 0;
    s.legs = 2;
    s.shoes = Hex(0xFFD700);
    s.gloves = true;
    s.glove = Hex(0xFFD700);
    b.Collar(Hex(0xFFD700));
    b.Nemes(Hex(0xFFD700), Hex(0x1F3A93));
    b.Skirt(Hex(0xFFD700), 0.6);
    b.Belt(Hex(0x1F3A93), Hex(0xE0115F));
    b.Beard(Hex(0x3B2A1E), 0.55);
    b.Gem(b.headC + dvec3(0, b.headR.y * 0.55, -b.headR.z * 1.1), Hex(0xE0115F));
}

void Rainbow(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 3);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xFF5252);
    s.top2 = Hex(0xFFEB3B);
    s.pattern = kStripes;
    s.stripe = 0.045;
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = Hex(0x40C4FF);
    s.bottom = Hex(0x7C4DFF);
    s.shoes = Hex(0x69F0AE);
    s.gloves = true;
    s.glove = Hex(0xFFFFFF);
    s.skin = Hex(0xFBEEE6);
    s.hairStyle = 0;
    b.Afro(Hex(0x40C4FF));
    b.Nose(Hex(0xFF1744), 0.03);
    b.Collar(Hex(0x69F0AE));
    b.Buttons(3, Hex(0x40C4FF));
    b.blush = true;
    b.mouth = Hex(0xFF1744);
}

void GoldRobot(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.ears = false;
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xFFC93C);
    s.top2 = Hex(0xB8860B);
    s.pattern = kPlates;
    s.skin = Hex(0xFFD35C);
    s.hairStyle = 0;
    s.sleeve = 2;
    s.bottom = Hex(0xB8860B);
    s.shoes = Hex(0x8B6914);
    s.gloves = true;
    s.glove = Hex(0xB8860B);
    b.face = false;
    b.Box(kHead, b.Plain(Hex(0xFFC93C)), b.headC, b.headR * dvec3(1.02, 0.95, 1.0), 0.035, false);
    b.Box(kHead, b.Plain(Hex(0x1B1B1B)), b.headC + dvec3(0, b.headR.y * 0.12, -b.headR.z * 0.98),
          dvec3(b.headR.x * 0.8, 0.03, 0.012), 0.01, false);
    b.glowEyes = true;
    b.eyeGlow = Hex(0xFF3B30);
    b.Antenna(Hex(0xB8860B), Hex(0x00E5FF));
    b.Gem(dvec3(0, b.chestY + 0.12 * b.sy, -b.body.chestD - 0.05), Hex(0x00E5FF));
    b.ShoulderPads(Hex(0xFFC93C), false, Hex(0));
}

void Panda(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 3);
    b.ears = false;
    b.BuildBody();
    auto& s = b.st();
    s.skin = Hex(0xFAFAFA);
    s.top = Hex(0xFAFAFA);
    s.top2 = Hex(0x1B1B1B);
    s.pattern = kTwoTone;
    s.sleeve = 2;
    s.bottom = Hex(0x1B1B1B);
    s.shoes = Hex(0x1B1B1B);
    s.gloves = true;
    s.glove = Hex(0x1B1B1B);
    s.hairStyle = 0;
    b.brows = false;
    b.RoundEars(Hex(0x1B1B1B), 0.045);
    for (int side = 0; side < 2; ++side) {
        const double x = side ? -1 : 1;
        b.Seed(b.headC + dvec3(x * b.headR.x * 0.55, b.headR.y * 0.02, -b.headR.z * 0.85), Hex(0x1B1B1B));
        b.Seed(b.headC + dvec3(x * b.headR.x * 0.3, -b.headR.y * 0.1, -b.headR.z * 0.95), Hex(0x1B1B1B));
    }
    b.eye = Hex(0xFFFFFF);
    b.Nose(Hex(0x1B1B1B), 0.02);
    b.Scarf(Hex(0xE53935));
}

void Snowman(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 3);
    b.body.bellyW *= 1.2;
    b.body.pelvisW *= 1.1;
    b.ears = false;
    b.BuildBody();
    auto& s = b.st();
    s.skin = Hex(0xF7FBFF);
    s.top = Hex(0xF7FBFF);
    s.bottom = Hex(0xF7FBFF);
    s.pattern = kBare;
    s.sleeve = 0;
    s.legs = 2;
    s.shoes = Hex(0x5D4037);
    s.gloves = true;
    s.glove = Hex(0xE53935);
    s.hairStyle = 0;
    b.brows = false;
    b.eye = Hex(0x1B1B1B);
    b.mouth = Hex(0x1B1B1B);
    b.Cone(kHead, b.Plain(Hex(0xFF7F27)), b.headC + dvec3(0, -b.headR.y * 0.1, -b.headR.z * 0.9),
           b.headC + dvec3(0, -b.headR.y * 0.14, -b.headR.z * 1.6), 0.02, 0.006, false);
    b.BrimHat(Hex(0x1B1B1B), Hex(0xE53935), 0.16, 0.09, 0.16);
    b.Scarf(Hex(0xE53935));
    b.Buttons(3, Hex(0x1B1B1B));
}

void Emperor(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 3);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0x6A1B9A);
    s.top2 = Hex(0xFFD700);
    s.pattern = kSash;
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = Hex(0xFFD700);
    s.bottom = Hex(0x4A148C);
    s.shoes = Hex(0xFFD700);
    b.Skirt(Hex(0x6A1B9A), 0.6);
    b.Crown(Hex(0xFFD700), Hex(0x00C853), 7);
    b.Cape(Hex(0xFFD700), 1.1 * b.sy);
    b.Collar(Hex(0xFFFFFF));
    b.Beard(Hex(0x3B2A1E), 0.6);
}

void RoyalKnight(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 2);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0xFFD54F);
    s.top2 = Hex(0xC79100);
    s.pattern = kPlates;
    s.sleeve = 2;
    s.bottom = Hex(0xFFD54F);
    s.gloves = true;
    s.glove = Hex(0xC79100);
    s.boots = true;
    s.boot = Hex(0xC79100);
    s.shoes = s.boot;
    b.FullHelm(Hex(0xFFD54F), Hex(0x1B1B1B));
    b.Ellipsoid(kHead, b.Plain(Hex(0x1565C0)), b.headC + dvec3(0, b.headR.y * 1.3, 0.02),
                dvec3(0.022, 0.07, b.headR.z * 1.0), false);
    b.Shield(Hex(0xFFD54F), Hex(0x1565C0), Hex(0xFFFFFF), true, 0.19);
    b.Sword(Hex(0xECEFF1), Hex(0xC79100), 0.6);
    b.Cape(Hex(0x1565C0), 1.0 * b.sy);
    b.ShoulderPads(Hex(0xFFD54F), false, Hex(0));
}

void PirateCaptain(ThemeContext& t) {
    Builder& b = t.b;
    Build(b, 3);
    b.BuildBody();
    auto& s = b.st();
    s.top = Hex(0x1A237E);
    s.top2 = Hex(0xFFFFFF);
    s.pattern = kOpenJacket;
    s.sleeve = 2;
    s.cuffs = true;
    s.cuff = Hex(0xFFD700);
    s.bottom = Hex(0xF5F5F5);
    s.boots = true;
    s.boot = Hex(0x1B1B1B);
    b.Belt(Hex(0x5B3A1E), Hex(0xFFD700));
    b.BrimHat(Hex(0x1B1B1B), Hex(0xFFD700), 0.25, 0.11, 0.12, -6);
    b.Beard(Hex(0x5D2E0C), 1.1);
    b.EyePatch(Hex(0x111111));
    b.Sword(Hex(0xFFD700), Hex(0xFFD700), 0.5);
    b.ShoulderPads(Hex(0xFFD700), false, Hex(0), 0.8);
    b.Buttons(4, Hex(0xFFD700));
}

struct ThemeEntry {
    const char* name;
    Theme build;
};

// Normal layout levels in order (1, 2, 4, 5, 7, …, 38), then reward levels (3, 6, …, 39).
constexpr ThemeEntry kNormalThemes[] = {
    {"casual", Casual},
    {"farmer", Farmer},
    {"athlete", Athlete},
    {"chef", Chef},
    {"police", Police},
    {"pirate", Pirate},
    {"ninja", Ninja},
    {"soldier", Soldier},
    {"knight", Knight},
    {"cowboy", Cowboy},
    {"firefighter", Firefighter},
    {"doctor", Doctor},
    {"viking", Viking},
    {"samurai", Samurai},
    {"astronaut", Astronaut},
    {"robot", Robot},
    {"zombie", Zombie},
    {"clown", Clown},
    {"wizard", Wizard},
    {"punk", Punk},
    {"boxer", Boxer},
    {"egyptian", Egyptian},
    {"lumberjack", Lumberjack},
    {"gladiator", Gladiator},
    {"explorer", Explorer},
    {"superhero", Superhero},
};
constexpr ThemeEntry kRewardThemes[] = {
    {"gold king", GoldKing},
    {"candy", Candy},
    {"santa", Santa},
    {"pumpkin", Pumpkin},
    {"diamond", Diamond},
    {"pharaoh", Pharaoh},
    {"rainbow", Rainbow},
    {"gold robot", GoldRobot},
    {"panda", Panda},
    {"snowman", Snowman},
    {"emperor", Emperor},
    {"royal knight", RoyalKnight},
    {"pirate captain", PirateCaptain},
};

}  // namespace

DollDesign DesignDoll(int code) {
    DollDesign d;
    d.code = code;
    d.layout = levels::CodeLayout(code);
    d.stage = levels::CodeStage(code);
    d.reward = IsRewardCode(code);
    d.boss = IsBossCode(code);
    Rng rng(0xD011ull * 1000003ull + static_cast<std::uint64_t>(code) * 7919ull);
    Builder b(d, rng);
    b.body.height = d.reward ? 1.85 : rng.Range(1.72, 1.86);
    b.st().skin = kSkins[rng.NextU64() % 6];
    b.st().hair = kHairs[rng.NextU64() % 6];
    b.st().noise = static_cast<std::uint64_t>(code);
    if (d.boss) Bossify(b.body, rng.Range(2.05, 2.15));
    const int level = d.layout;
    const ThemeEntry& theme = d.reward ? kRewardThemes[level / 3 - 1] : kNormalThemes[(level - 1) - (level - 1) / 3];
    ThemeContext ctx{b, d.stage, d.boss, d.reward};
    theme.build(ctx);
    b.brow = Scale(b.st().hair, 0.8);
    b.Finish();
    d.theme = theme.name;
    d.height = b.body.height;
    // Bigger dolls get slightly larger balls; reward dolls are dense and glittery.
    d.spacing = d.boss ? 0.052 : (d.reward ? 0.05 : rng.Range(0.05, 0.056));
    return d;
}

}  // namespace assetgen
