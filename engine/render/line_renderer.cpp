// Line renderers' points and their list.
#include "engine/render/line_renderer.h"

#include "engine/base/log.h"
#include "engine/scene/transform.h"

namespace engine {
// Keeps a line's point list and turns it into world-space points. SetPosition never grows the
// list, so SetPositionCount or SetPositions has to size it first.
void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes 0 and empties the list; points that survive a resize keep their
    // values.
    positions_.resize(static_cast<std::size_t>(std::max(count, 0)), Vector3(0));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index {} is outside 0..{}; point ignored", index, positionCount() - 1);
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0);
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::WorldPoints(std::vector<Vector3>& out) const {
    out.clear();
    if (useWorldSpace) {
        out = positions_;
        return;
    }
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // The w of 1 makes the matrix's translation apply to each point.
    for (const Vector3& p : positions_) out.push_back(Vector3(m * Vector4(p, 1)));
}

}  // namespace engine
