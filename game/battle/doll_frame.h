// A doll template split in two for building: the frame (the puppet, the body, its parts and
// bones: a hundred-odd objects) instantiated each time, and the skin balls of the parts, taken
// from the object pool and placed where the template puts them. Balls go back to the pool with
// the doll's teardown, so a restart instantiates no ball at all.
//
// A ball is split off when it is one of the leading children of a part with a BallRootProxy,
// is no bone, and is written as the generator writes balls: a prototype, a name and a transform,
// the prototype holding no transform, children or placement of its own. Anything else stays in
// the frame, so a template written by hand builds exactly as it always did.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/base/math.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class DollFrame {
public:
    /// A ball the frame took from the pool: handed back under its key at the teardown.
    struct PooledBall {
        engine::Ref<engine::GameObject> go;
        const std::string* poolKey = nullptr;
    };

    /// Split a loaded doll template (kept by the frame: it stays loaded while the frame lives).
    static std::shared_ptr<const DollFrame> From(std::shared_ptr<engine::Template> source);

    const std::shared_ptr<engine::Template>& source() const { return source_; }
    /// Balls split off the template.
    std::size_t ballCount() const { return ballCount_; }

    /// The doll under parent, inactive: the frame instantiated, every part's balls taken from the
    /// pool in their template order ahead of the part's other children. The balls taken are
    /// added to pooled.
    engine::GameObject* Build(engine::Transform* parent, std::vector<PooledBall>& pooled) const;
    /// Hand the balls back (those still there), last taken first, and empty the list. Their ball
    /// behaviours go with the battle's state in them; the next doll gives each a fresh one.
    static void Recycle(std::vector<PooledBall>& pooled);

private:
    /// One kind of ball: a prototype without its colour, which each ball sets on its own.
    struct Kind {
        const std::string* poolKey = nullptr;  ///< lives as long as the program
        std::shared_ptr<engine::Template> tmpl;
        std::string tag;
        int layer = 0;
        std::optional<engine::Color> color;
    };
    struct Ball {
        std::string name;
        std::size_t kind = 0;
        engine::Vector3 position{0}, rotation{0}, scale{1};
    };
    struct Part {
        std::vector<std::size_t> childPath;  ///< child indices from the root, in the frame
        std::vector<Ball> balls;
    };

    std::shared_ptr<engine::Template> source_;
    std::shared_ptr<engine::Template> frame_;
    std::vector<Kind> kinds_;
    std::vector<Part> parts_;
    std::size_t ballCount_ = 0;

    friend struct DollFrameSplitter;
};
