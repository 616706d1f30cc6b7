// Writing the template trees. Balls share one prototype per colour, so each ball line carries only
// its prototype, its child-index name and its placement. Bones have no rotation at rest: every
// position below a bone is the doll-space offset from that bone. A part's bone children carry
// their solid collider switched off: inside the standing doll it would shove the ragdoll bodies
// apart; the part switches it on when it breaks away and the bones fall free.
#include "tools/assetgen/doll_template.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

// Turns a finished DollModel into JSON text by appending to one string in document order; nothing
// written is revisited. Battle and Display each lay down an outer shell, write the colour
// prototypes, then call Bone on the pelvis, which recurses through the kBones parent links and
// writes each part with its balls. Only the battle doll gets the physics puppet, the inner bones
// and the hit components. Helpers place their own commas and brackets, so the order of calls is
// part of the syntax.
constexpr double kRad2Deg = 57.29577951308232;
// A hit pushes its part's ragdoll body for one physics step; the push is sized by the body's mass
// so that every part, a foot as a chest, staggers by the same change of speed (m/s).
constexpr double kHitSpeedChange = 1.2;
constexpr double kFixedStep = 1.0 / 60.0;  // seconds, the physics step

// Positions and scales keep the default four decimals; callers pass fewer for angles in degrees,
// where that precision would only lengthen the text.
std::string Vec(const dvec3& v, int decimals = 4) {
    return "[" + Num(v.x, decimals) + "," + Num(v.y, decimals) + "," + Num(v.z, decimals) + "]";
}

// Alpha is written as FF, so ball colours are opaque: (255, 128, 0) gives "#FF8000FF". Nine
// characters and the terminator fit buf as long as each channel is one byte.
std::string Hex(const Rgb8& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02XFF", c.r, c.g, c.b);
    return buf;
}

// Adds quotes but escapes nothing, so names and paths passed in must not contain quotes,
// backslashes or control characters.
std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Euler angles (Z, then X, then Y) that turn +Y onto dir.
dvec3 EulerForY(const dvec3& dir) {
    // Turning +Y about Z by c, then about X by a, gives (-sin c, cos c·cos a, cos c·sin a); the
    // next line solves that for a and c. For +X it yields (0, 0, -90). The clamp keeps asin from
    // returning NaN when rounding pushes the normalized x just past 1. dir must not be zero; twist
    // about the axis is left at 0, which a round capsule doesn't show.
    const dvec3 d = glm::normalize(dir);
    return dvec3(std::atan2(d.z, d.y), 0, std::asin(std::clamp(-d.x, -1.0, 1.0))) * kRad2Deg;
}

// Doll-space joint of the parent bone. The root has none and gets the origin, so its local
// position in Bone equals its doll-space joint.
dvec3 Parent(const DollModel& m, int part) {
    const int p = kBones[static_cast<std::size_t>(part)].parent;
    return p < 0 ? dvec3(0) : m.design.joints[static_cast<std::size_t>(p)];
}

// Which links come off along with a part: a limb below its parent joint, the head with the chest.
std::vector<int> DependentLinks(int part) {
    // Each case names just the next link down: an upper leg lists the lower leg, and the foot
    // stands in the lower leg's own case. Parts that fall to the default get an empty linkList.
    switch (part) {
        case kChest:
            return {kHead};
        case kUpperArmL:
            return {kLowerArmL};
        case kUpperArmR:
            return {kLowerArmR};
        case kUpperLegL:
            return {kLowerLegL};
        case kLowerLegL:
            return {kFootL};
        case kUpperLegR:
            return {kLowerLegR};
        case kLowerLegR:
            return {kFootR};
        default:
            return {};
    }
}

// Must agree with the nesting Bone writes, where the part is a child of its bone: linkList and
// skinList refer to parts by this string.
std::string PartPath(int part) {
    return BonePath(part) + "/" + PartName(part);
}

enum class Flavour { Battle, Display };

// Holds the model by reference, so the model must outlive the writer. One writer produces one
// template, because Battle and Display move the text out when they finish.
struct Writer {
    const DollModel& m;
    Flavour flavour;
    std::string out;

    // Keys are "c" plus the index in m.colours, and Balls refers to them by that same index. The
    // block ends in a comma, so another key has to follow it.
    void Prototypes() {
        out += "\"prototypes\":{\n";
        for (std::size_t i = 0; i < m.colours.size(); ++i) {
            if (i) out += ",\n";
            out += "\"c" + std::to_string(i) + "\":{\"name\":\"ball\",";
            if (flavour == Flavour::Battle) {
                out +=
                    "\"tag\":\"Ball\",\"layer\":\"Skin\",\"components\":[{\"type\":\"SphereCollider\",\"radius\":0.5,"
                    "\"isTrigger\":true},";
            } else {
                out += "\"layer\":\"UI\",\"components\":[";
            }
            out += "{\"type\":\"MeshRenderer\",\"mesh\":\"Sphere\",\"color\":\"" + Hex(m.colours[i]) + "\"}]}";
        }
        out += "},\n";
    }

    // first is shared with Bones because both append to the same children array: whoever writes
    // the first entry leaves out the comma, and every later entry starts with one.
    void Balls(int part, bool& first) {
        const dvec3 origin = m.design.joints[static_cast<std::size_t>(part)];
        const auto& balls = m.parts[static_cast<std::size_t>(part)];
        for (std::size_t i = 0; i < balls.size(); ++i) {
            out += first ? "\n" : ",\n";
            first = false;
            // The scale is the diameter: with the prototype's collider radius of 0.5, a ball of
            // radius 0.02 gets scale 0.04, and 0.5 × 0.04 is 0.02 again.
            out += "{\"prototype\":\"c" + std::to_string(balls[i].colour) + "\",\"name\":\"" + std::to_string(i) +
                   "\",\"transform\":{\"position\":" + Vec(balls[i].position - origin) +
                   ",\"scale\":" + Num(2 * balls[i].radius) + "}}";
        }
    }

    void Bones(int part, bool& first) {
        const dvec3 origin = m.design.joints[static_cast<std::size_t>(part)];
        for (const BoneMesh& b : m.design.bones[static_cast<std::size_t>(part)]) {
            out += first ? "\n" : ",\n";
            first = false;
            out += "{\"name\":" + Quote(b.name) +
                   ",\"layer\":\"Player\",\"transform\":{\"position\":" + Vec(b.center - origin);
            if (b.sphere) {
                out += ",\"scale\":" + Vec(b.radii * 2.0) +
                       "},\"components\":[{\"type\":\"MeshRenderer\",\"mesh\":\"Sphere\",\"color\":\"#EFE7D4FF\"},"
                       "{\"type\":\"SphereCollider\",\"radius\":0.5,\"enabled\":false}]}";
            } else {
                // The unscaled capsule has radius 0.5 and height 2 along Y, hence the halved
                // length. A bone of radius 0.02 and length 0.3 gets scale (0.04, 0.15, 0.04),
                // which brings back radius 0.02 and height 0.3.
                out += ",\"rotation\":" + Vec(EulerForY(b.direction), 2) +
                       ",\"scale\":" + Vec(dvec3(2 * b.radius, b.length / 2, 2 * b.radius)) +
                       "},\"components\":[{\"type\":\"MeshRenderer\",\"mesh\":\"Capsule\",\"color\":\"#EFE7D4FF\"},"
                       "{\"type\":\"CapsuleCollider\",\"radius\":0.5,\"height\":2,\"direction\":1,\"enabled\":false}]}";
            }
        }
    }

    // One bone with its body part and the bones that hang from it.
    void Bone(int part, const dvec3& rotation) {
        const dvec3 local = m.design.joints[static_cast<std::size_t>(part)] - Parent(m, part);
        out += "{\"name\":" + Quote(kBones[static_cast<std::size_t>(part)].name) +
               ",\"transform\":{\"position\":" + Vec(local);
        // Left out when zero, so the battle doll's bones carry no rotation key at all.
        if (rotation != dvec3(0)) out += ",\"rotation\":" + Vec(rotation, 2);
        // The part is the bone's first child and the lower bones follow as its siblings, not
        // inside it. Turning a bone therefore moves its part and the whole limb below.
        out += "},\"children\":[\n{\"name\":" + Quote(PartName(part));
        if (flavour == Flavour::Battle) {
            out += ",\"components\":[{\"type\":\"LinkProxy\",\"maxTime\":1,\"linkList\":[";
            const std::vector<int> links = DependentLinks(part);
            for (std::size_t i = 0; i < links.size(); ++i) out += (i ? "," : "") + Quote(PartPath(links[i]));
            // Force = mass × speed change / step time. A part of mass 2 gets 2 × 1.2 × 60 = 144.
            const double push = kHitSpeedChange / kFixedStep * m.design.ragdoll[static_cast<std::size_t>(part)].mass;
            out += "]},{\"type\":\"BallRootProxy\",\"WaitATKTime\":0.2,\"force\":[0,0," + Num(push, 0) + "]}]";
        } else {
            out += ",\"layer\":\"UI\"";
        }
        out += ",\"children\":[";
        bool first = true;
        Balls(part, first);
        // Has to come after Balls: a ball's name is its index, and that matches its child position
        // only while nothing stands before the balls.
        if (flavour == Flavour::Battle) Bones(part, first);
        out += "]}";
        // Scans the whole table for bones whose parent is this one. A bone is written only if its
        // parent links lead up to the pelvis, and those links must not form a loop.
        for (int child = 0; child < kPartCount; ++child) {
            if (kBones[static_cast<std::size_t>(child)].parent != part) continue;
            out += ",\n";
            Bone(child, flavour == Flavour::Display ? DisplayPose(child) : dvec3(0));
        }
        out += "]}";
    }

    // The preview waves with its left hand and stands a little turned.
    static dvec3 DisplayPose(int part) {
        // Degrees, relative to the parent bone, so the lower arm's bend comes on top of the upper
        // arm's lift. The pelvis never gets here, as Display passes it zero; the turn of the whole
        // figure is set on the template's root.
        switch (part) {
            case kUpperArmL:
                return {0, 0, 125};
            case kLowerArmL:
                return {-10, 0, 25};
            case kUpperArmR:
                return {0, 0, -12};
            case kHead:
                return {0, 0, 6};
            default:
                return dvec3(0);
        }
    }

    // Writes two lists over the same parts: muscles, pairing each ragdoll body with the animated
    // bone it follows, and then the bodies themselves. The bodies are flat siblings, so they stand
    // at doll-space joints with no parent offset taken away.
    void Puppet() {
        out +=
            "{\"name\":\"PuppetMaster\",\"components\":[{\"type\":\"PuppetMaster\",\"pinWeight\":1,\"pinPow\":4,"
            "\"pinSpring\":40,\"pinDamper\":10,\"muscleWeight\":1,\"muscleSpring\":40,\"muscleDamper\":12,\"muscles\":"
            "[";
        for (int p = 0; p < kPartCount; ++p) {
            out += p ? ",\n" : "\n";
            // The doll stands on its feet: what is cut off from both falls.
            const bool support = p == kFootL || p == kFootR;
            // The joint path is built from the same bone name that the body gets below;
            // connectedBody uses it too, so the three must change together.
            out += "{\"joint\":" + Quote("PuppetMaster/" + std::string(kBones[static_cast<std::size_t>(p)].name)) +
                   ",\"target\":" + Quote(BonePath(p)) + (support ? ",\"support\":true}" : "}");
        }
        out += "]}],\"children\":[";
        for (int p = 0; p < kPartCount; ++p) {
            const RagdollBody& r = m.design.ragdoll[static_cast<std::size_t>(p)];
            const dvec3 joint = m.design.joints[static_cast<std::size_t>(p)];
            out += p ? ",\n" : "\n";
            out += "{\"name\":" + Quote(kBones[static_cast<std::size_t>(p)].name) +
                   ",\"layer\":\"Ragdoll\",\"transform\":{\"position\":" + Vec(joint) +
                   "},\"components\":[{\"type\":\"Rigidbody\",\"mass\":" + Num(r.mass, 2) +
                   ",\"drag\":0.1,\"angularDrag\":0.6,\"useGravity\":true,\"isKinematic\":false},";
            // The body's origin is its joint, so the collider is shifted from there to the middle
            // of the flesh.
            const dvec3 c = r.center - joint;
            // The Rigidbody text already ended in a comma, so every kind needs a case that writes
            // a collider. Capsules use size.x as radius and size.y as height, spheres only size.x,
            // boxes all three.
            switch (r.kind) {
                case RagdollBody::Capsule:
                    out += "{\"type\":\"CapsuleCollider\",\"center\":" + Vec(c) + ",\"radius\":" + Num(r.size.x) +
                           ",\"height\":" + Num(r.size.y) + ",\"direction\":1}";
                    break;
                case RagdollBody::Box:
                    out += "{\"type\":\"BoxCollider\",\"center\":" + Vec(c) + ",\"size\":" + Vec(r.size) + "}";
                    break;
                case RagdollBody::Sphere:
                    out += "{\"type\":\"SphereCollider\",\"center\":" + Vec(c) + ",\"radius\":" + Num(r.size.x) + "}";
                    break;
            }
            const int parent = kBones[static_cast<std::size_t>(p)].parent;
            // The root body has no parent and so no joint. For the others the anchor is zero
            // because each body sits at its own joint, and the motor's torque grows with mass: 3
            // gives 120.
            if (parent >= 0) {
                out += ",{\"type\":\"ConfigurableJoint\",\"connectedBody\":" +
                       Quote("PuppetMaster/" + std::string(kBones[static_cast<std::size_t>(parent)].name)) +
                       ",\"anchor\":[0,0,0],\"axis\":[1,0,0],\"secondaryAxis\":[0,1,0],\"lowAngularLimit\":" +
                       Vec(r.lowerLimit, 1) + ",\"highAngularLimit\":" + Vec(r.upperLimit, 1) +
                       ",\"motor\":true,\"maxTorque\":" + Num(r.mass * 40, 1) + ",\"maxSpeed\":20}";
            }
            out += "]}";
        }
        out += "]}";
    }

    std::string Battle() {
        out += "{\"name\":" + Quote(DollName(m.design.code)) + ",\"transform\":{\"position\":[0,0," +
               Num(kDollPositionZ) + "]},\n";
        Prototypes();
        out += "\"children\":[\n";
        Puppet();
        out += ",\n{\"name\":\"doll\",\"components\":[{\"type\":\"Animator\",\"controller\":\"" +
               std::string(m.design.boss ? "Anim/Doll/BossController" : "Anim/Doll/DollController") +
               "\"},{\"type\":\"BodyProxy\",\"skinList\":[";
        for (int p = 0; p < kPartCount; ++p) out += (p ? "," : "") + Quote(PartPath(p));
        out += "]},{\"type\":\"AnimCallBack\"}],\"children\":[\n{\"name\":\"Root\",\"children\":[\n";
        Bone(kPelvis, dvec3(0));
        // Closes, from the inside out, Root, the doll node and the template, each with its
        // children array.
        out += "]}]}]}\n";
        // out is a member, so without the move it would be copied; afterwards the writer's text
        // must not be used again.
        return std::move(out);
    }

    std::string Display() {
        // The root scale turns metres into pixels once for everything below, so balls and bones
        // keep the battle doll's metre values: a 0.1 m offset becomes 23 pixels.
        out += "{\"name\":" + Quote("UIDoll" + std::to_string(m.design.code)) +
               ",\"layer\":\"UI\",\"transform\":{\"position\":[0,0,-60],\"rotation\":[0,-18,0],\"scale\":" +
               Num(kUIDollScale) + "},\n";
        Prototypes();
        out +=
            "\"children\":[\n{\"name\":\"doll\",\"layer\":\"UI\",\"children\":[\n{\"name\":\"Root\",\"layer\":\"UI\","
            "\"children\":[\n";
        Bone(kPelvis, dvec3(0));
        out += "]}]}]}\n";
        return std::move(out);
    }
};

}  // namespace

std::string DollTemplateJson(const DollModel& model) {
    return Writer{model, Flavour::Battle, {}}.Battle();
}
std::string UIDollTemplateJson(const DollModel& model) {
    return Writer{model, Flavour::Display, {}}.Display();
}

}  // namespace assetgen
