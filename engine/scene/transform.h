// Transform: the place of a game object in the hierarchy and in space. Local position, rotation
// and scale are stored; world values are computed on demand and cached until something above
// changes. Euler angles are degrees, Z then X then Y, read back in [0, 360).
#pragma once

#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    // Hierarchy
    Transform* parent() const { return parent_; }
    /// Re-parent; with worldPositionStays the world placement is kept, else the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;
    /// A descendant by slash-separated names of direct children ("a/b/c"); null if absent.
    Transform* Find(std::string_view path) const;
    /// Path from the root ("Launch/Pool/Bullet3(Clone)") for logs.
    std::string Path() const;

    // Local placement
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    // World placement
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 lossyScale() const;
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = {0, 1, 0});
    void LookAt(const Transform& target, const Vector3& worldUp = {0, 1, 0}) { LookAt(target.position(), worldUp); }

    /// Bumped whenever this transform's world placement changes (its own or an ancestor's).
    /// Systems that mirror transforms (physics, rendering) compare it with the value they saw.
    std::uint64_t changeStamp() const { return changeStamp_; }

    /// RectTransform answers true; UI code downcasts on it.
    virtual bool isRect() const { return false; }

protected:
    void MarkDirty();

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    mutable Matrix4x4 world_{1};
    mutable bool worldDirty_ = true;
    std::uint64_t changeStamp_ = 0;
};

/// A transform laid out as a rectangle inside its parent rectangle (the UI). The rectangle's
/// local position is kept equal to "anchor reference point + anchoredPosition": the setters
/// place it at once, and the UI toolkit's layout pass (SyncLayout, top-down) catches up with
/// fields written directly and with parents that changed size. A local position moved by other
/// means (a tween, SetParent keeping world placement) becomes the new anchoredPosition.
class RectTransform : public Transform {
public:
    bool isRect() const override { return true; }

    Vector2 anchorMin{0.5f, 0.5f};  ///< fraction of the parent rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};       ///< fraction of this rectangle
    Vector2 anchoredPosition{0, 0};  ///< pivot offset from the anchor reference point, canvas units
    Vector2 sizeDelta{100, 100};     ///< size minus the anchors' span, canvas units

    void SetAnchoredPosition(const Vector2& p) {
        anchoredPosition = p;
        Place();
    }
    void SetSizeDelta(const Vector2& s) {
        sizeDelta = s;
        MarkDirty();
    }
    void SetAnchors(const Vector2& min, const Vector2& max) {
        anchorMin = min;
        anchorMax = max;
        Place();
    }
    void SetPivot(const Vector2& p) {
        pivot = p;
        Place();
    }
    /// Width and height: the parent rectangle's size times the anchors' span, plus sizeDelta.
    void SetSize(const Vector2& size) { SetSizeDelta(size - parentSize() * (anchorMax - anchorMin)); }

    /// This rectangle in its own space (the pivot at the origin), canvas units. A rectangle
    /// without a parent rectangle (a canvas root) is sizeDelta large.
    Rect rect() const {
        const Vector2 size = parentSize() * (anchorMax - anchorMin) + sizeDelta;
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    /// The point of the parent's space the pivot sits on when anchoredPosition is zero.
    Vector2 anchorReference() const {
        const RectTransform* p = parentRect();
        if (!p) return {0, 0};
        const Rect r = p->rect();
        const Vector2 a = anchorMin + (anchorMax - anchorMin) * pivot;
        return {r.x + r.width * a.x, r.y + r.height * a.y};
    }
    /// The parent as a rectangle, or null (scene root, or a plain transform above).
    const RectTransform* parentRect() const {
        const Transform* p = parent();
        return p && p->isRect() ? static_cast<const RectTransform*>(p) : nullptr;
    }
    /// Bring the local position and anchoredPosition into agreement (see the class comment).
    /// Rectangles without a parent rectangle are placed by their canvas and left alone.
    void SyncLayout() {
        if (!parentRect()) return;
        const Vector3 local = localPosition();
        const Vector2 reference = anchorReference();
        if (laidOutValid_ && (local.x != laidOut_.x || local.y != laidOut_.y))
            anchoredPosition = Vector2(local.x, local.y) - reference;
        PlaceAt(reference + anchoredPosition);
    }

private:
    Vector2 parentSize() const {
        const RectTransform* p = parentRect();
        if (!p) return {0, 0};
        const Rect r = p->rect();
        return {r.width, r.height};
    }
    void Place() {
        if (parentRect()) {
            PlaceAt(anchorReference() + anchoredPosition);
        } else {
            MarkDirty();
        }
    }
    void PlaceAt(const Vector2& at) {
        const Vector3 local = localPosition();
        if (local.x != at.x || local.y != at.y) SetLocalPosition({at.x, at.y, local.z});
        laidOut_ = at;
        laidOutValid_ = true;
    }

    Vector2 laidOut_{0, 0};      ///< the local x, y the layout last wrote
    bool laidOutValid_ = false;  ///< false until first placed: anchoredPosition wins then
};

}  // namespace engine
