// Canvas: the root of a screen-space UI drawn over the 3D scene. Its rectangle is the screen in
// canvas units (a portrait reference of 720 × 1280 scaled to the screen by CanvasScaler); the
// window layers (Normal, Modal, Tips, System) are ordinary children, drawn and hit in sibling
// order. Each frame, before events are hit-tested and before drawing, the canvas lays out its
// tree top-down and records every visible rectangle in draw order (nodes()), which is what both
// drawing and raycasting read. CanvasGroup and RectMask2D shape that walk: group opacity,
// interactability and raycast blocking of a subtree, and a rectangular clip of a subtree.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/render/canvas2d.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Graphic;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode {
    MatchWidthOrHeight = 0,  ///< blend of width and height matching by matchWidthOrHeight
    Expand = 1,              ///< the canvas is at least the reference size both ways
    Shrink = 2,              ///< the canvas is at most the reference size both ways
};

/// How canvas units map to screen pixels. Without one a canvas matches the screen width to
/// 720 units: the game's layouts are portrait, so width is what must always fit; taller screens
/// get more room in height (1080 × 2340: 720 × 1560) and squarer ones less (1536 × 2048:
/// 720 × 960).
class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{720, 1280};  ///< canvas units
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  ///< 0 matches the width, 1 the height, between blends (log scale)
    float scaleFactor = 1;         ///< ConstantPixelSize: screen pixels per canvas unit

    /// Screen pixels per canvas unit on a screen of that size.
    float ScaleFor(Vector2 screenPx) const;
    bool wantsUpdate() const override { return false; }
};

/// Opacity, interactability and raycast blocking of a subtree. Nested groups multiply their
/// alpha and combine their flags, unless a group ignores its parents.
class CanvasGroup : public UiElement {
public:
    float alpha = 1;             ///< 0..1, multiplies every graphic below
    bool interactable = true;    ///< false: selectables below do not react
    bool blocksRaycasts = true;  ///< false: the pointer passes through the subtree
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = math::Clamp01(a); }
    Role uiRole() const override { return Role::Group; }
};

/// Clips its subtree (drawing and hits) to its own rectangle; scroll views put it on their
/// viewport.
class RectMask2D : public UiElement {
public:
    Role uiRole() const override { return Role::Mask; }
};

/// Lays its rectangle over the whole canvas, whatever the position, scale or rotation of the
/// rectangles above it: a pop-up's dimming mask covers the screen from the first frame while the
/// pop-up scales in. Its children follow it; group opacity, raycast blocking and clipping from
/// above still apply.
class FillCanvas : public UiElement {
public:
    Role uiRole() const override { return Role::Fill; }
};

/// One rectangle of a canvas as the last layout walk saw it.
struct UiNode {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  ///< the enabled graphic drawn here, or null
    Matrix4x4 toScreen{1};       ///< from the rectangle's space to screen pixels
    float alpha = 1;             ///< product of the canvas groups above (and on) it
    bool blocksRaycasts = true;  ///< no canvas group above turns raycasts off
    int clip = -1;               ///< index into Canvas::clips(), -1 when not clipped
};

class Canvas : public Behaviour {
public:
    /// Canvases draw lowest order first and the pointer tries the highest first.
    int sortingOrder = 0;

    /// Screen pixels per canvas unit now.
    float scaleFactor() const;
    /// The canvas rectangle in canvas units (the screen divided by the scale factor).
    Vector2 size() const;

    /// Size and place the canvas's own rectangle for the screen (the rest of the tree follows
    /// in Rebuild). False when the canvas has no RectTransform.
    bool PlaceRoot();
    /// Lay out the tree and record its visible rectangles in draw order.
    void Rebuild();
    const std::vector<UiNode>& nodes() const { return nodes_; }
    /// Screen-space clip rectangles of the last walk, nested ones already intersected.
    const std::vector<Rect>& clips() const { return clips_; }
    /// The node of the rectangle a component sits on, or null when it was not visible.
    const UiNode* NodeOf(const Component* component) const;

    /// Draw the last walk's nodes.
    void Draw(Canvas2D& out) const;
    /// Raycast targets of the last walk under the point, top-most first, appended to hits.
    void Raycast(Vector2 screenPx, std::vector<RaycastResult>& hits) const;

    /// Enabled root canvases in drawing order (lowest sorting order first).
    static std::vector<Canvas*> All();
    /// Rebuild and draw every canvas: the renderer's UI overlay.
    static void DrawAll(Canvas2D& out);
    /// Rebuild every canvas (before hit-testing).
    static void RebuildAll();

    void OnEnable() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }

private:
    struct WalkState {
        float alpha;
        bool blocks;
        int clip;
    };
    void Walk(RectTransform* rect, const Matrix4x4& parentToScreen, WalkState state, bool isRoot);

    Matrix4x4 rootToScreen_{1};  ///< the root rectangle's placement in the last walk

    std::vector<UiNode> nodes_;
    std::vector<Rect> clips_;
    std::uint64_t enableOrder_ = 0;
    bool warnedNoRect_ = false;
};

namespace ui {

/// A transform's own translation · rotation · scale.
Matrix4x4 LocalMatrix(const Transform& t);
/// The canvas a UI object belongs to (the root canvas above it), or null.
Canvas* CanvasOf(const Transform& t);
/// From a rectangle's space to screen pixels, laying out the chain from its canvas down first.
/// Identity when the object is under no canvas.
Matrix4x4 ToScreen(const RectTransform& rect);
/// From one rectangle's space into an ancestor's (layout of the chain brought up to date).
Matrix4x4 RelativeMatrix(const RectTransform& rect, const RectTransform& ancestor);
/// Bounds of the rectangle on screen, pixels.
Rect ScreenRect(const RectTransform& rect);
/// The rectangle's centre on screen (scripts tap there).
Vector2 ScreenCenter(const RectTransform& rect);
/// A screen point in the rectangle's space; false when the rectangle is degenerate.
bool ScreenPointToLocal(const RectTransform& rect, Vector2 screenPx, Vector2& local);
/// No canvas group from go up forbids interaction.
bool GroupsAllowInteraction(const GameObject& go);
/// Axis-aligned bounds of a rectangle transformed by m (x, y of each corner).
Rect TransformRect(const Matrix4x4& m, const Rect& r);
/// Overlap of two rectangles (zero-sized when apart).
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace ui
}  // namespace engine
