// A line through a list of points drawn as a strip that faces the camera: widths and colours
// run from the start to the end of the line (colour alpha blends). Points are world positions,
// or positions in the object's space when useWorldSpace is off.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/render/registry.h"
#include "engine/render/renderer_component.h"

namespace engine {

class LineRenderer : public RendererComponent, public render::Registered<LineRenderer> {
public:
    LineRenderer() = default;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Grow (new points at the origin) or shrink the point list.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
    const std::vector<Vector3>& positions() const { return positions_; }

    float startWidth = 0.1f;  ///< metres
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }

    /// The points in world space (what is drawn).
    void WorldPoints(std::vector<Vector3>& out) const;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
