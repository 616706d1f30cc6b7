// Covering a design with balls: the surface sampler places them, each takes its part from the shape
// it sits on and its colour from the design (with a slight per-ball shade so the skin reads as
// beads, not paint), and the spacing is adjusted until the count is in the doll's range.
#include "tools/assetgen/doll_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

// Ball counts a doll may have; bosses may go higher.
constexpr std::size_t kMinBalls = 650, kMaxBalls = 1950, kMaxBossBalls = 2900;
// Smallest ball (metres).
constexpr double kMinRadius = 0.0252;

std::uint64_t Mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint8_t Channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

}  // namespace

std::size_t DollModel::BallCount() const {
    std::size_t n = 0;
    for (const auto& p : parts) n += p.size();
    return n;
}

std::string DollName(int code) {
    return "Doll" + std::to_string(code);
}
std::string PartName(int part) {
    return std::string(kBones[static_cast<std::size_t>(part)].name) + "Link";
}

std::string BonePath(int part) {
    std::string path;
    for (int p = part; p >= 0; p = kBones[static_cast<std::size_t>(p)].parent)
        path = "/" + std::string(kBones[static_cast<std::size_t>(p)].name) + path;
    return "doll/Root" + path;
}

std::string Num(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

DollModel BuildDollModel(int code) {
    DollModel model;
    model.design = DesignDoll(code);
    const DollDesign& d = model.design;
    const BodyField field(d.shapes, d.blend);
    const std::size_t maxBalls = d.boss ? kMaxBossBalls : kMaxBalls;

    double spacing = d.spacing;
    std::vector<SurfaceBall> balls;
    for (int attempt = 0; attempt < 4; ++attempt) {
        CoverSettings settings;
        settings.spacing = spacing;
        settings.coverRadius = 0.55 * spacing;
        settings.pick = 0.62;
        settings.reach = 0.85;
        settings.relaxSteps = 8;
        settings.minSpacing = kMinRadius / kRadiusShare;
        settings.seed = 0xBA11ull + static_cast<std::uint64_t>(code) * 104729ull;
        balls = CoverSurface(field, d.seeds, settings);
        const double n = static_cast<double>(balls.size());
        if (balls.size() > maxBalls) {
            spacing *= std::sqrt(n / (maxBalls * 0.92));
        } else if (balls.size() < kMinBalls) {
            spacing *= std::sqrt(n / (kMinBalls * 1.08));
        } else {
            break;
        }
    }
    model.spacing = spacing;

    for (std::size_t i = 0; i < balls.size(); ++i) {
        const SurfaceBall& b = balls[i];
        const Shape& shape = d.shapes[static_cast<std::size_t>(b.shape)];
        const Rgb base = b.seed >= 0
                             ? d.palette[static_cast<std::size_t>(d.seeds[static_cast<std::size_t>(b.seed)].tag)]
                             : d.Colour(shape, b.position);
        // Three shades per colour keep the number of distinct balls small (one prototype each).
        static constexpr double kShade[3] = {0.92, 1.0, 1.06};
        const double k = b.seed >= 0 ? 1.0 : kShade[Mix64(static_cast<std::uint64_t>(code) * 1000003ull + i) % 3];
        const Rgb8 c{Channel(base.r * k), Channel(base.g * k), Channel(base.b * k)};
        auto it = std::find(model.colours.begin(), model.colours.end(), c);
        if (it == model.colours.end()) it = model.colours.insert(model.colours.end(), c);
        DollBall ball;
        ball.position = b.position;
        ball.radius = kRadiusShare * b.spacing;
        ball.colour = static_cast<int>(it - model.colours.begin());
        model.parts[static_cast<std::size_t>(shape.part)].push_back(ball);
    }
    // Child order inside a part: top to bottom, then left to right, so neighbouring keys are near.
    for (auto& part : model.parts) {
        std::stable_sort(part.begin(), part.end(), [](const DollBall& a, const DollBall& b) {
            const double ya = std::round(a.position.y * 50), yb = std::round(b.position.y * 50);
            if (ya != yb) return ya > yb;
            return std::atan2(a.position.z, a.position.x) < std::atan2(b.position.z, b.position.x);
        });
    }
    return model;
}

}  // namespace assetgen
