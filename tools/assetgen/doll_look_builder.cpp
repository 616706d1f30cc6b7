// The builder's body: proportions into joints and body solids, then the visible bones, the ragdoll
// bodies and the face once a theme has dressed it. Doll space: metres, y up, the doll faces −z
// (towards the camera), its left side is +x, its feet stand on y = 0.
#include "tools/assetgen/doll_look_builder.h"

#include <cmath>
#include <utility>

namespace assetgen {

// Turns body proportions into the geometry of one doll, written straight into the design the
// builder refers to. ApplyBuild and Bossify alter the proportions, so they belong before
// BuildBody, which derives the key points, joints, body solids and clothing heights from them.
// Accessories then add more solids through the shape helpers. Finish comes last, because the
// bones, ragdoll bodies and face read the key points and the settings that dressing may have
// changed. Paired arrays hold the left side (+x) at index 0 and the right at index 1.
dmat3 FrameAlong(const dvec3& dir) {
    const dvec3 y = glm::normalize(dir);
    // World x minus its share along y, which leaves it perpendicular to y. For a dir of (0, -1, 0)
    // x stays (1, 0, 0) and z becomes (0, 0, -1). dir must not be zero, as it can't be normalised.
    dvec3 x = dvec3(1, 0, 0) - y * y.x;
    // When dir runs along world x nothing is left of x, so world z takes its place.
    if (glm::length(x) < 1e-6) x = dvec3(0, 0, 1) - y * y.z;
    x = glm::normalize(x);
    const dvec3 z = glm::cross(x, y);
    // Rows are the frame's axes: local = M * world.
    return glm::transpose(dmat3(x, y, z));
}

// The factors multiply whatever the body already holds, so builds combine with a boss's factors
// and a second call compounds. kRound takes the default bellyD from 0.105 to 0.1575. kRegular,
// like an unknown kind, falls through to default and changes nothing.
void ApplyBuild(Body& y, int kind) {
    switch (kind) {
        case kSlim:
            y.shoulderW *= 0.93, y.chestW *= 0.92, y.bellyW *= 0.9, y.armR *= 0.9, y.legR *= 0.92, y.pelvisW *= 0.96;
            break;
        case kStocky:
            y.shoulderW *= 1.07, y.chestW *= 1.08, y.chestD *= 1.08, y.armR *= 1.1, y.legR *= 1.08, y.neckR *= 1.1;
            break;
        case kRound:
            y.bellyW *= 1.32, y.bellyD *= 1.5, y.chestD *= 1.12, y.pelvisW *= 1.1, y.pelvisD *= 1.2, y.legR *= 1.08;
            break;
        default:
            break;
    }
}

// Height and armAngle are set outright, replacing earlier values, while the rest is multiplied and
// keeps the build's character: a default armR of 0.056 becomes 0.0784.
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

// The design and the builder share one style object. The design sees it as const, yet later writes
// through st() still show up there. d and rng are held by reference and must outlive the builder.
Builder::Builder(DollDesign& d, Rng& rng) : d_(d), rng_(rng), st_(std::make_shared<DollDesign::Style>()) {
    d_.style = st_;
}

// Returns the index of an exactly equal colour, or appends a new one. Entries are never moved or
// removed here, so indices already stored in shapes and seeds stay valid.
int Builder::Colour(const Rgb& c) {
    for (std::size_t i = 0; i < d_.palette.size(); ++i) {
        const Rgb& p = d_.palette[i];
        if (p.r == c.r && p.g == c.g && p.b == c.b) return static_cast<int>(i);
    }
    d_.palette.push_back(c);
    return static_cast<int>(d_.palette.size() - 1);
}

namespace {

// The returned reference points into d.shapes, and the next shape added may reallocate that
// vector. Callers must finish adjusting a shape before they add another.
Shape& Add(DollDesign& d, Shape s, int part, int region, bool blend) {
    s.part = part;
    s.region = region;
    s.blend = blend;
    d.shapes.push_back(s);
    return d.shapes.back();
}

}  // namespace

Shape& Builder::Cone(int part, int region, dvec3 a, dvec3 b, double ra, double rb, bool blend) {
    Shape s;
    s.kind = ShapeKind::RoundCone;
    s.a = a;
    s.b = b;
    s.ra = ra;
    s.rb = rb;
    return Add(d_, s, part, region, blend);
}

Shape& Builder::Ellipsoid(int part, int region, dvec3 c, dvec3 r, bool blend, dmat3 frame) {
    Shape s;
    s.kind = ShapeKind::Ellipsoid;
    s.center = c;
    s.size = r;
    s.toLocal = frame;
    return Add(d_, s, part, region, blend);
}

Shape& Builder::Box(int part, int region, dvec3 c, dvec3 half, double round, bool blend, dmat3 frame) {
    Shape s;
    s.kind = ShapeKind::RoundBox;
    s.center = c;
    s.size = half;
    s.rounding = round;
    s.toLocal = frame;
    return Add(d_, s, part, region, blend);
}

Shape& Builder::Cylinder(int part, int region, dvec3 c, double radius, double halfHeight, double round, bool blend,
                         dmat3 frame) {
    Shape s;
    s.kind = ShapeKind::Cylinder;
    s.center = c;
    // The size field is shared between kinds: here x is the radius and y the half height, with z
    // unused, while an ellipsoid keeps three radii and a box three half sizes.
    s.size = dvec3(radius, halfHeight, 0);
    s.rounding = round;
    s.toLocal = frame;
    return Add(d_, s, part, region, blend);
}

Shape& Builder::Torus(int part, int region, dvec3 c, double major, double minor, bool blend) {
    Shape s;
    s.kind = ShapeKind::Torus;
    s.center = c;
    // The ring's two radii reuse the fields that hold a cone's end radii.
    s.ra = major;
    s.rb = minor;
    return Add(d_, s, part, region, blend);
}

void Builder::Seed(const dvec3& p, const Rgb& c, double spacing) {
    // Seeds store the bare palette index, whereas shape regions made by Plain add kPlainRegion to
    // it.
    d_.seeds.push_back({p, Colour(c), spacing});
}

namespace {

// Indexed by side in the same order as shoulder, elbow, hip and the other paired key points.
constexpr int kUpperArms[2] = {kUpperArmL, kUpperArmR}, kLowerArms[2] = {kLowerArmL, kLowerArmR};
constexpr int kUpperLegs[2] = {kUpperLegL, kUpperLegR}, kLowerLegs[2] = {kLowerLegL, kLowerLegR},
              kFeet[2] = {kFootL, kFootR};

}  // namespace

// Heights and limb lengths scale with sy, but the widths and limb radii of Body are used as they
// are. At 1.8 m sy is 1, which puts the knee at 0.488, the hip at 0.888 and the neck at 1.458.
// Call it once per doll: the solids are appended, so a second call would double them.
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
    // The square root makes the head grow more slowly than the body: at 2.1 m sy is about 1.167,
    // but the head gains only about 8 percent.
    headR = dvec3(0.094, 0.117, 0.104) * b.head * std::sqrt(sy);
    headC = dvec3(0, neckY + 0.05 * sy + headR.y * 0.8, -0.005);

    for (int s = 0; s < 2; ++s) {
        const double x = s == 0 ? 1 : -1;
        const double a = b.armAngle * kPi / 180;
        shoulder[s] = dvec3(x * b.shoulderW, shoulderY, 0.005);
        // Slightly longer than one because of the z term, so it is normalised where the elbow is
        // placed. foreDir is stored already normalised.
        armDir[s] = dvec3(x * std::sin(a), -std::cos(a), 0.02);
        elbow[s] = shoulder[s] + glm::normalize(armDir[s]) * (0.29 * sy);
        // The forearm leans less to the side than the upper arm and bends forward, towards −z.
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
    for (int s = 0; s < 2; ++s) {
        d_.joints[kUpperArms[s]] = shoulder[s];
        d_.joints[kLowerArms[s]] = elbow[s];
        d_.joints[kUpperLegs[s]] = hip[s];
        d_.joints[kLowerLegs[s]] = knee[s];
        d_.joints[kFeet[s]] = ankle[s];
    }

    // Torso: hips, belly, chest.
    Ellipsoid(kPelvis, rHips, dvec3(0, pelvisY - 0.01 * sy, 0.005), dvec3(b.pelvisW, 0.115 * sy, b.pelvisD));
    Ellipsoid(kSpine, rTorso, dvec3(0, waistY + 0.05 * sy, 0), dvec3(b.bellyW, 0.13 * sy, b.bellyD));
    Ellipsoid(kChest, rTorso, dvec3(0, chestY + 0.1 * sy, 0.005), dvec3(b.chestW, 0.165 * sy, b.chestD));
    // Neck and head.
    Cone(kHead, rNeck, dvec3(0, neckY - 0.05 * sy, 0.005), dvec3(0, neckY + 0.08 * sy, 0.0), b.neckR, b.neckR * 0.95);
    Shape& head = Ellipsoid(kHead, rHead, headC, headR);
    // Set straight away, while the reference is still good; the ears below may move the vector.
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
        // The upper arm ends with the radius the forearm starts with, 0.86 of armR, so the elbow
        // has no step. The knee does the same with 0.74 of legR; change such factors in pairs.
        Cone(kUpperArms[s], rUpperArm, shoulder[s], elbow[s], b.armR * 1.12, b.armR * 0.86);
        Cone(kLowerArms[s], rLowerArm, elbow[s], wrist[s], b.armR * 0.86, b.armR * 0.66);
        // The ellipsoid's longest radius is its local y, and FrameAlong turns that axis along the
        // forearm.
        Shape& h = Ellipsoid(kLowerArms[s], rHand, hand[s], dvec3(0.028, 0.066, 0.046) * b.hand * std::sqrt(sy), true,
                             FrameAlong(foreDir[s]));
        h.spacing = 0.85;
        Cone(kUpperLegs[s], rUpperLeg, hip[s] + dvec3(0, 0.02, 0), knee[s], b.legR * 1.05, b.legR * 0.74);
        Cone(kLowerLegs[s], rLowerLeg, knee[s], ankle[s] + dvec3(0, 0.03, 0), b.legR * 0.74, b.legR * 0.5);
        // The centre sits one half height above lift, so scaling the foot leaves its sole at lift.
        // With foot at 1.05 the half height is 0.0504 and the centre is at 0.0784. The negative z
        // offset pushes the toes forward.
        Shape& f = Box(kFeet[s], rFoot, dvec3(ankle[s].x, lift + 0.048 * b.foot, -0.045 * b.foot),
                       dvec3(0.052, 0.048, 0.118) * b.foot, 0.042);
        f.spacing = 0.9;
    }

    // These assignments overwrite the style's heights, so a look that wants another hem or boot
    // height must set it after BuildBody.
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

// Bones and seeds are appended, so this runs once per doll. Face also reads the mask style, which
// has to be settled by then.
void Builder::Finish() {
    Skeleton();
    Ragdoll();
    Face();
}

namespace {

BoneMesh Capsule(const char* name, const dvec3& a, const dvec3& b, double r) {
    BoneMesh m;
    m.name = name;
    m.center = (a + b) * 0.5;
    m.direction = glm::normalize(b - a);
    // The shaft is shortened to 92 percent and a cap radius is added at each end. Points 0.29
    // apart with radius 0.02 give 0.2668 + 0.04 = 0.3068. The points must differ, or the direction
    // can't be normalised.
    m.length = glm::length(b - a) * 0.92 + 2 * r;
    m.radius = r;
    return m;
}

BoneMesh Sphere(const char* name, const dvec3& c, const dvec3& r) {
    BoneMesh m;
    m.name = name;
    m.sphere = true;
    m.center = c;
    m.radii = r;
    return m;
}

}  // namespace

void Builder::Skeleton() {
    const Body& bd = body;
    auto& bones = d_.bones;
    bones[kPelvis].push_back(Sphere("bone_pelvis", dvec3(0, pelvisY - 0.01 * sy, 0.01),
                                    dvec3(bd.pelvisW * 0.6, 0.055 * sy, bd.pelvisD * 0.45)));
    // Positive z is the doll's back, so the spine runs behind the middle of the belly.
    bones[kSpine].push_back(Capsule("bone_spine", dvec3(0, waistY - 0.04 * sy, bd.bellyD * 0.45),
                                    dvec3(0, chestY, bd.bellyD * 0.45), 0.022 * sy));
    bones[kChest].push_back(
        Capsule("bone_spine_upper", dvec3(0, chestY, bd.chestD * 0.5), dvec3(0, neckY, bd.chestD * 0.4), 0.02 * sy));
    constexpr const char* kRibs[3] = {"bone_rib0", "bone_rib1", "bone_rib2"};
    // The ribs widen as they rise, from 0.72 to 0.92 of chestW: about 0.121 to 0.155 either side
    // for the default chest.
    for (int i = 0; i < 3; ++i) {
        const double y = chestY + (0.05 + 0.075 * i) * sy;
        const double w = bd.chestW * (0.72 + 0.1 * i);
        bones[kChest].push_back(Capsule(kRibs[i], dvec3(-w, y, 0.01), dvec3(w, y, 0.01), 0.016 * sy));
    }
    bones[kHead].push_back(Sphere("bone_skull", headC + dvec3(0, 0.01, 0.005), headR * 0.74));
    bones[kHead].push_back(
        Capsule("bone_neck", dvec3(0, neckY - 0.03 * sy, 0.01), dvec3(0, neckY + 0.07 * sy, 0.01), 0.018 * sy));
    for (int s = 0; s < 2; ++s) {
        bones[kUpperArms[s]].push_back(Capsule("bone_humerus", shoulder[s], elbow[s], bd.armR * 0.36));
        // Runs past the wrist to the hand's centre, so the hand has bone inside it too.
        bones[kLowerArms[s]].push_back(Capsule("bone_forearm", elbow[s], hand[s], bd.armR * 0.3));
        bones[kUpperLegs[s]].push_back(Capsule("bone_femur", hip[s], knee[s], bd.legR * 0.34));
        bones[kLowerLegs[s]].push_back(Capsule("bone_tibia", knee[s], ankle[s], bd.legR * 0.3));
        bones[kFeet[s]].push_back(Capsule("bone_foot", ankle[s] + dvec3(0, -0.02, 0.01),
                                          dvec3(ankle[s].x, lift + 0.03, -0.13 * bd.foot), 0.02));
    }
}

// Ragdoll bodies: boxes for the trunk, a sphere for the head, capsules for the limbs.
void Builder::Ragdoll() {
    const Body& bd = body;
    // Mass grows with the cube of height and in step with arm thickness. The default body gives
    // 1.12, making the pelvis 13.44; a 2.1 m boss with armR 0.0784 gives about 2.49, making it
    // about 29.9.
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
        // RagdollBody holds no rotation, so the height is the vertical distance rather than the
        // slanted one, plus a cap at each end. A default thigh drops 0.4 and has radius 0.09,
        // giving 0.58.
        rag[part].size = dvec3(r, std::abs(b.y - a.y) + 2 * r, 0);
        rag[part].mass = mass * massScale;
        rag[part].lowerLimit = lo;
        rag[part].upperLimit = hi;
    };
    // The pelvis has no parent bone, and its limits are all zero.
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
        // The right side negates and swaps the limits, which mirrors the motion and keeps the
        // lower one first: -20 to 120 becomes -120 to 20.
        auto side = [m](double lo, double hi) { return m > 0 ? std::make_pair(lo, hi) : std::make_pair(-hi, -lo); };
        const auto armZ = side(-20, 120), legZ = side(-10, 45);
        limb(kUpperArms[s], shoulder[s], elbow[s], bd.armR, 2.5, dvec3(-90, -40, armZ.first),
             dvec3(90, 40, armZ.second));
        // Elbows bend from 0 to 140 and knees from -140 to 0, so each folds one way, opposite to
        // the other.
        limb(kLowerArms[s], elbow[s], hand[s], bd.armR * 0.8, 1.8, dvec3(0, -10, -10), dvec3(140, 10, 10));
        limb(kUpperLegs[s], hip[s], knee[s], bd.legR, 7, dvec3(-30, -20, legZ.first), dvec3(100, 20, legZ.second));
        limb(kLowerLegs[s], knee[s], ankle[s], bd.legR * 0.75, 4, dvec3(-140, -5, -5), dvec3(0, 5, 5));
        // Box sizes are full sizes, unlike the half sizes of the solids: 0.09 high and centred
        // 0.045 above lift puts the underside at lift.
        box(kFeet[s], dvec3(ankle[s].x, lift + 0.045 * bd.foot, -0.045 * bd.foot), dvec3(0.1, 0.09, 0.23) * bd.foot, 1,
            dvec3(-30, -10, -15), dvec3(30, 10, 15));
    }
}

// Eyes (one may wear a patch), brows, blush and the three-ball mouth; glowing eyes alone when the face
// is covered.
void Builder::Face() {
    const DollDesign::Style& s = st();
    if (face) {
        // A glow replaces the normal eye colour, but a patch still wins on the right eye.
        const Rgb eyeC = glowEyes ? eyeGlow : eye;
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? 1 : -1;
            const dvec3 at = headC + dvec3(x * headR.x * 0.37, headR.y * 0.06, -headR.z);
            Seed(at, hasPatch && side == 1 ? patch : eyeC, 0.8);
            if (brows && s.maskStyle != kHood)
                Seed(headC + dvec3(x * headR.x * 0.4, headR.y * 0.38, -headR.z * 0.95), brow, 0.8);
            if (blush) Seed(headC + dvec3(x * headR.x * 0.62, -headR.y * 0.25, -headR.z * 0.8), Hex(0xF29A9A), 0.8);
        }
        // A hood hides both brows and mouth, a face mask the mouth alone.
        if (s.maskStyle != kHood && s.maskStyle != kFaceMask) {
            // The middle ball sits 0.01 lower than the outer two, which curves the mouth into a
            // smile.
            for (int i = -1; i <= 1; ++i)
                Seed(headC + dvec3(i * headR.x * 0.22, -headR.y * 0.47 + (i == 0 ? -0.004 : 0.006), -headR.z), mouth,
                     0.8);
        }
    } else if (glowEyes) {
        // With the face covered, the eyes sit a little higher, at 0.1 of headR.y instead of 0.06,
        // and the patch is ignored.
        for (int side = 0; side < 2; ++side)
            Seed(headC + dvec3((side == 0 ? 1 : -1) * headR.x * 0.37, headR.y * 0.1, -headR.z), eyeGlow, 0.8);
    }
}

}  // namespace assetgen
