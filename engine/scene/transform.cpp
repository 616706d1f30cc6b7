/*
 * Moves transforms around the hierarchy and converts between local and world placement. A child is
 * listed in its parent's children_, while a parentless object is listed in the scene's roots, so
 * re-parenting and sibling order have two branches. World setters convert their input into the
 * parent's space, store it as local values and call MarkDirty, which invalidates the whole
 * subtree. The next matrix read rebuilds what it needs, parents first.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// One counter serves all transforms, so no two changes share a stamp. The first stamp is 1, which
// differs from the initial 0 of an untouched transform.
std::uint64_t NextChangeStamp() {
    static std::uint64_t stamp = 0;
    return ++stamp;
}

}  // namespace

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto& roots = Scene::Current().roots();
        const auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    const auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        Scene::Current().SetRoot(gameObject(), true, index);
        return;
    }
    auto& siblings = parent_->children_;
    // Erase before clamping, since the index refers to the list without this transform. With three
    // siblings two remain, so index 5 becomes 2, the end.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Larger than any real sibling count; for a child, the clamp in SetSiblingIndex reduces it to
    // the end.
    SetSiblingIndex(1 << 30);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this transform, so it counts as a child of itself; SetParent relies on that to
    // refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// An empty path returns this transform. Among children of the same name the first in sibling order
// wins, and the search doesn't go back to try another if the rest of the path fails below it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

std::string Transform::Path() const {
    std::string path = gameObject()->name();
    for (const Transform* t = parent_; t; t = t->parent_) path = t->gameObject()->name() + "/" + path;
    return path;
}

// Leaves the transform in neither a parent's list nor the roots, so the caller must attach it
// again or be discarding it.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_ = nullptr;
    } else {
        Scene::Current().SetRoot(gameObject(), false);
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    Vector3 worldPos{0};
    Quaternion worldRot{1, 0, 0, 0};
    Vector3 worldScale{1};
    if (worldPositionStays) {
        // Read before detaching, because these values depend on the old parent chain.
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    DetachFromParent();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        Scene::Current().SetRoot(gameObject(), true);
    }
    if (worldPositionStays) {
        const Quaternion parentRot = newParent ? newParent->rotation() : Quaternion(1, 0, 0, 0);
        const Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1);
        localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
        // World scale 2 under a parent scale of 4 gives local 0.5. An axis the parent flattens to
        // 0 gets 0 instead of a division by zero.
        localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        localPosition_ = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
    }
    MarkDirty();
    // Active state is inherited, so it must follow the new parent; a root has nothing above it to
    // switch it off.
    gameObject()->UpdateActiveInHierarchy(newParent ? newParent->gameObject()->activeInHierarchy() : true);
}

// Descends even when already dirty, since each change must give the descendants a new stamp too.
void Transform::MarkDirty() {
    worldDirty_ = true;
    changeStamp_ = NextChangeStamp();
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = glm::mat4_cast(localRotation_);
        // Scaling the rotation's columns applies scale first, then rotation, then translation.
        // Unrotated, with scale 2 and position 5 on x, a local x of 1 lands at 7.
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vector4(localPosition_, 1);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Composed from quaternions rather than taken from the matrix, whose axes also carry scale.
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const Quaternion& q) {
    // Cancels the parent's turn: for a world yaw of 120 under a parent yaw of 90, the local yaw is
    // 30.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    // One call after both writes, so the subtree is walked and stamped once.
    MarkDirty();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies axis by axis and ignores rotations between levels, so it is exact only where
    // those don't mix unequal scales.
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    // With w = 0 translation drops out, but scale still applies, unlike in TransformDirection.
    return Vector3(localToWorldMatrix() * Vector4(v, 0));
}

void Transform::Translate(const Vector3& delta, Space space) {
    // Self turns delta by the rotation without scaling it, so the distance moved is in world
    // units.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion r = math::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as below,
        // about the world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion r = glm::angleAxis(degrees * math::kDeg2Rad, glm::normalize(axis));
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion r = glm::angleAxis(degrees * math::kDeg2Rad, glm::normalize(axis));
    // Turns the offset from the point as well as the orientation: 90 degrees about y takes an
    // offset of (1, 0, 0) to (0, 0, -1).
    SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - position();
    // A target at this position gives no direction to face, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

}  // namespace engine
