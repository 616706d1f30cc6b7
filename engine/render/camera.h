// The camera: a perspective (or orthographic) view from its object's transform, looking along
// the transform's forward (+Z). Screen points are pixels with the origin at the lower left. The
// main camera is the enabled one tagged "MainCamera" (else the first enabled one).
#pragma once

#include "engine/base/math.h"
#include "engine/render/registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour, public render::Registered<Camera> {
public:
    Camera() = default;
    bool wantsUpdate() const override { return false; }

    float fieldOfView = 60.0f;     ///< vertical, degrees
    float nearClipPlane = 0.3f;    ///< metres
    float farClipPlane = 1000.0f;  ///< metres
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half the view's height in metres
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    std::uint32_t cullingMask = ~0u;
    float depth = 0;        ///< cameras draw from low to high depth
    Rect rect{0, 0, 1, 1};  ///< viewport as a fraction of the screen
    /// The picture moved off the view's centre, as a fraction of the view's size: (0, 0.1) draws
    /// everything a tenth of the view's height higher, without turning the camera.
    Vector2 lensShift{0, 0};
    /// Metres the viewpoint is displaced along the camera's own right, up and forward, on top of
    /// its transform (a shake). The transform stays the camera's rest pose; zero is no effect.
    Vector3 shakeOffset{0};

    /// The main camera, or null when no camera is enabled.
    static Camera* main();
    static const std::vector<Camera*>& allCameras() { return all(); }

    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;

    /// Where the camera sees from: its position displaced by shakeOffset.
    Vector3 eyePosition() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    /// The ray from the near plane through a screen pixel (z is ignored).
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ScreenPointToRay(const Vector2& screenPoint) const { return ScreenPointToRay(Vector3(screenPoint, 0)); }
    /// Pixel position of a world point; z is its distance in front of the camera (metres).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    /// World point at screen (x, y) and z metres in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    /// Viewport coordinates: (0, 0) lower left to (1, 1) upper right, z as above.
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;

    /// What the renderer needs of this camera this frame.
    CameraView View() const;

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }
};

}  // namespace engine
