// Camera matrices and the conversions between screen, viewport and world.
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"

namespace engine {
Camera* Camera::main() {
    // If several cameras carry the tag, the first in registry order wins.
    for (Camera* c : all())
        if (c->CompareTag("MainCamera")) return c;
    return all().empty() ? nullptr : all().front();
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}
int Camera::pixelWidth() const {
    // Adding a half rounds to the nearest pixel: half of a 1081 pixel screen is 540.5, which gives
    // 541.
    return static_cast<int>(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}
float Camera::aspect() const {
    const Rect r = pixelRect();
    // A viewport without height gives 1, which keeps the projection free of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::eyePosition() const {
    // The offset is turned by the camera's rotation, so its x runs along the camera's right. The
    // matrices start from this point, so drawing and picking agree during a shake.
    return transform()->position() + transform()->rotation() * shakeOffset;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Our world is left-handed (+Z forward); GL's view space looks down −Z, hence the flip.
    const Matrix4x4 placement = glm::translate(Matrix4x4(1), eyePosition()) * glm::mat4_cast(transform()->rotation());
    // A point 5 metres ahead has z = 5 after the inverse and -5 after the flip. The placement
    // leaves out the object's scale, so scaling the object does not distort the view.
    return glm::scale(Matrix4x4(1), Vector3(1, 1, -1)) * glm::inverse(placement);
}

Matrix4x4 Camera::projectionMatrix() const {
    // A near plane of 0 would break the perspective depth mapping, and far must stay beyond near:
    // near 0.3 with far 0.1 uses about 0.301 as far.
    const float nearClip = std::max(nearClipPlane, 1e-4f);
    const float farClip = std::max(farClipPlane, nearClip + 1e-3f);
    // The lens shift moves the picture in normalised device units, which span twice the view.
    const Matrix4x4 shift = glm::translate(Matrix4x4(1), Vector3(lensShift * 2.0f, 0));
    if (orthographic) {
        const float h = orthographicSize;
        // Width follows from height: size 5 at aspect 0.5 shows 10 metres by 5.
        const float w = h * aspect();
        return shift * glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    // The shift multiplies from the left, in clip space, where it scales with w and so comes out
    // of the divide as a constant offset. A lensShift y of 0.1 adds 0.2 there, a tenth of the
    // view's height.
    return shift * glm::perspective(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect(), nearClip, farClip);
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    const Rect r = pixelRect();
    // Maps the viewport's pixels to -1..1: pixel 250 of a 1000 pixel viewport starting at 0 gives
    // -0.5. A viewport without width uses the centre.
    const float nx = r.width > 0 ? (screenPoint.x - r.x) / r.width * 2 - 1 : 0;
    const float ny = r.height > 0 ? (screenPoint.y - r.y) / r.height * 2 - 1 : 0;
    const Matrix4x4 inverse = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Depths -1 and 1 are GL's near and far planes. Unprojected points are homogeneous, so each
    // needs its divide by w before the two can be subtracted.
    Vector4 nearPoint = inverse * Vector4(nx, ny, -1, 1);
    Vector4 farPoint = inverse * Vector4(nx, ny, 1, 1);
    const Vector3 a = Vector3(nearPoint) / nearPoint.w;
    const Vector3 b = Vector3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    const Vector4 eye = worldToCameraMatrix() * Vector4(worldPoint, 1);
    const Vector4 clip = projectionMatrix() * eye;
    // In perspective, w is 0 for a point level with the eye, so a tiny value stands in. Behind the
    // camera w is negative and x and y come out mirrored; check that the returned z is positive
    // before using them.
    const float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    const Vector3 v = WorldToViewportPoint(worldPoint);
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    const Ray ray = ScreenPointToRay(screenPoint);
    // Walk along the ray until the point lies z metres in front of the camera.
    const Vector3 forward = transform()->forward();
    const float along = glm::dot(ray.direction, forward);
    // The ray begins on the near plane, not at the eye, so the depth already covered is
    // subtracted. For z = 10, near 0.3 and along 0.8, the distance is 9.7 / 0.8 = 12.125.
    const float start = glm::dot(ray.origin - eyePosition(), forward);
    // A ray at right angles to forward never gains depth, so its origin is returned instead of
    // dividing by zero.
    if (std::fabs(along) < 1e-8f) return ray.origin;
    return ray.GetPoint((screenPoint.z - start) / along);
}

CameraView Camera::View() const {
    CameraView view;
    view.view = worldToCameraMatrix();
    view.projection = projectionMatrix();
    view.position = eyePosition();
    view.forward = transform()->forward();
    view.right = transform()->right();
    view.up = transform()->up();
    view.nearClip = nearClipPlane;
    view.farClip = farClipPlane;
    view.orthographic = orthographic;
    // Skybox clears to the background colour just as SolidColor does. Depth keeps the colours
    // already drawn and clears only depth, which lets one camera draw over another.
    view.clearColor = clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox;
    view.clearDepth = clearFlags != CameraClearFlags::Nothing;
    view.background = backgroundColor;
    view.cullingMask = cullingMask;
    view.viewport = rect;
    return view;
}

}  // namespace engine
