// The canvas's layout walk, drawing and raycasting, the canvas list behind the renderer's UI
// overlay, and the rectangle-space helpers.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine {
namespace {

// Enabled canvases in the order they were enabled, nested ones included; All() filters those out.
// While overlay is 0, DrawAll has not been registered with the renderer.
struct CanvasList {
    std::vector<Canvas*> enabled;
    std::uint64_t nextOrder = 1;
    int overlay = 0;
};
CanvasList& Canvases() {
    static CanvasList list;
    return list;
}

// The UI draws over every camera; other overlays (a developer panel) may sit above it.
constexpr int kUiOverlayOrder = 100;

// The floor of 1 keeps the scale above zero: a screen reported as 0 wide would otherwise make
// size() divide by zero and ScaleFor take log2(0).
Vector2 ScreenSize() {
    return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

// A canvas under another rectangle is not a root: the outer canvas's walk already visits its
// rectangles, so listing it as well would draw them twice.
bool IsRootCanvas(const Canvas& c) {
    return c.gameObject()->rectTransform() && !c.gameObject()->rectTransform()->parentRect();
}

// The canvas's own placement: its pivot on the screen, one canvas unit = scale pixels.
Matrix4x4 RootMatrix(const RectTransform& root, float scale) {
    // With pivot (0.5, 0.5), a 1920x1080 screen and scale 2, the origin lands on pixel (960, 540)
    // and the canvas point (100, 0) on (1160, 540).
    const Vector2 screen = ScreenSize();
    Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(root.pivot * screen, 0));
    return glm::scale(m, Vector3(scale, scale, 1));
}

// From the space of a rectangle that fills its canvas to the root's space: its own rectangle
// stretched over the root's.
Matrix4x4 FillMatrix(const RectTransform& root, const RectTransform& rect) {
    // Applied right to left: move the rectangle's corner to the origin, stretch, then move to the
    // root's corner. From x -50, width 100 to x -400, width 800 the stretch is 8, so 50 maps to
    // (50 + 50) * 8 - 400 = 400. An empty side keeps stretch 1 instead of dividing by zero.
    const Rect to = root.rect(), from = rect.rect();
    const Vector3 stretch(from.width > 0 ? to.width / from.width : 1, from.height > 0 ? to.height / from.height : 1, 1);
    const Matrix4x4 m = glm::scale(glm::translate(Matrix4x4(1), Vector3(to.x, to.y, 0)), stretch);
    return glm::translate(m, Vector3(-from.x, -from.y, 0));
}

bool FillsCanvas(const GameObject& go) {
    return ui::FirstElement<FillCanvas>(go, UiElement::Role::Fill) != nullptr;
}

}  // namespace

// Pixels per canvas unit. A 1600x1200 screen against an 800x1200 reference gives sx 2 and sy 1:
// Expand takes 1, so the canvas is at least the reference size both ways; Shrink takes 2, so it is
// at most that size. Unusable settings fall back to 1.
float CanvasScaler::ScaleFor(Vector2 screenPx) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float sx = screenPx.x / referenceResolution.x;
    const float sy = screenPx.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending in log space treats "twice as wide" and "half as tall" alike.
            const float t = math::Clamp01(matchWidthOrHeight);
            // With sx 2, sy 0.5 and t 0.5 the logarithms 1 and -1 average to 0, giving scale 1; a
            // plain average would give 1.25.
            return std::exp2(math::Lerp(std::log2(sx), std::log2(sy), t));
        }
    }
}

// Worked out from the current screen on every call, so a resize needs no notification. Without an
// enabled scaler, a default-constructed one supplies the settings.
float Canvas::scaleFactor() const {
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ScaleFor(ScreenSize());
    static const CanvasScaler defaults;
    return defaults.ScaleFor(ScreenSize());
}

Vector2 Canvas::size() const {
    return ScreenSize() / scaleFactor();
}

// Placing the root here gives it its size before the first Rebuild. The order number is drawn
// afresh each time, so a canvas that is disabled and enabled again moves above others with the
// same sortingOrder.
void Canvas::OnEnable() {
    PlaceRoot();
    CanvasList& list = Canvases();
    enableOrder_ = list.nextOrder++;
    list.enabled.push_back(this);
    if (list.overlay == 0) list.overlay = Renderer::Get().AddOverlay(kUiOverlayOrder, &Canvas::DrawAll);
}

// The nodes hold raw pointers into the scene, so they are dropped here; until the next Rebuild,
// NodeOf finds nothing and Raycast hits nothing. The overlay stays registered.
void Canvas::OnDisable() {
    std::erase(Canvases().enabled, this);
    nodes_.clear();
    clips_.clear();
}

// Back to front: lower sortingOrder first, ties by enabling order. The result is a separate
// vector, so enabling or disabling a canvas during a caller's loop does not disturb that loop's
// iterators.
std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvases().enabled)
        if (IsRootCanvas(*c)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->enableOrder_ < b->enableOrder_;
    });
    return out;
}

// Refreshes the nodes and clips that Raycast and NodeOf read, without drawing.
void Canvas::RebuildAll() {
    for (Canvas* c : All()) c->Rebuild();
}

void Canvas::DrawAll(Canvas2D& out) {
    for (Canvas* c : All()) {
        c->Rebuild();
        c->Draw(out);
    }
}

// Callable at any time and repeatedly: the setters run only when a value differs. Exact float
// comparison is enough, since an unchanged screen, scale and pivot compute the same values again.
// False means there is no rectangle to lay out, which is logged once per canvas.
bool Canvas::PlaceRoot() {
    RectTransform* root = gameObject()->rectTransform();
    if (!root) {
        if (!warnedNoRect_) Log::Error("canvas '{}' has no RectTransform; it draws nothing", transform()->Path());
        warnedNoRect_ = true;
        return false;
    }
    const float scale = scaleFactor();
    const Vector2 canvasSize = ScreenSize() / scale;
    if (root->sizeDelta != canvasSize) root->SetSizeDelta(canvasSize);
    // Keep the root's own transform in step, so world positions of UI objects are pixels.
    const Vector3 at(root->pivot * ScreenSize(), 0);
    if (root->localPosition() != at) root->SetLocalPosition(at);
    if (root->localScale() != Vector3(scale, scale, 1)) root->SetLocalScale(Vector3(scale, scale, 1));
    return true;
}

// Clearing comes before the early return, so a canvas without a rectangle keeps no stale nodes.
// rootToScreen_ must be set before Walk, which uses it for rectangles that fill the canvas. The
// walk starts with full alpha, raycasts allowed and no clip.
void Canvas::Rebuild() {
    nodes_.clear();
    clips_.clear();
    if (!PlaceRoot()) return;
    RectTransform* root = gameObject()->rectTransform();
    rootToScreen_ = RootMatrix(*root, scaleFactor());
    Walk(root, rootToScreen_, {1, true, -1}, true);
}

// Depth first, parent before children, so nodes_ ends up in drawing order. The state is passed by
// value: what a group or mask changes reaches its own subtree but not its siblings. An inactive
// object removes its whole subtree.
void Canvas::Walk(RectTransform* rect, const Matrix4x4& parentToScreen, WalkState state, bool isRoot) {
    GameObject* go = rect->gameObject();
    if (!go->activeSelf()) return;
    Graphic* graphic = nullptr;
    LayoutGroup* layout = nullptr;
    const ContentSizeFitter* fitter = nullptr;
    bool masks = false, fills = false;
    ui::ForEachElement(*go, [&](UiElement& e) {
        switch (e.uiRole()) {
            case UiElement::Role::Group: {
                const auto& group = static_cast<const CanvasGroup&>(e);
                // Alpha 0.5 inside a parent group of 0.5 gives 0.25; with ignoreParentGroups it
                // stays 0.5, and a parent's raycast blocking setting is dropped too.
                if (group.ignoreParentGroups) {
                    state.alpha = group.alpha;
                    state.blocks = group.blocksRaycasts;
                } else {
                    state.alpha *= group.alpha;
                    state.blocks = state.blocks && group.blocksRaycasts;
                }
                break;
            }
            case UiElement::Role::Graphic:
                // The first graphic on an object wins; layout groups and fitters below follow the
                // same rule.
                if (!graphic) graphic = static_cast<Graphic*>(&e);
                break;
            case UiElement::Role::Mask:
                masks = true;
                break;
            case UiElement::Role::LayoutGroup:
                if (!layout) layout = static_cast<LayoutGroup*>(&e);
                break;
            case UiElement::Role::Fitter:
                if (!fitter) fitter = static_cast<const ContentSizeFitter*>(&e);
                break;
            case UiElement::Role::Fill:
                fills = true;
                break;
        }
    });
    // The fitter runs before the layout sync and the matrices, so they read the size it leaves
    // behind.
    if (fitter) ui::ApplyFitter(*rect, *fitter);
    Matrix4x4 toScreen = parentToScreen;
    // The root skips this step: PlaceRoot has already placed it, and parentToScreen is its own
    // matrix.
    if (!isRoot) {
        rect->SyncLayout();
        toScreen = fills ? rootToScreen_ * FillMatrix(*gameObject()->rectTransform(), *rect)
                         : parentToScreen * ui::LocalMatrix(*rect);
    }
    // Recorded before the mask below changes state.clip, so a mask's own graphic is clipped by
    // outer masks but not by itself.
    nodes_.push_back({rect, graphic, toScreen, state.alpha, state.blocks, state.clip});
    if (masks) {
        // Clips are upright screen rectangles, so a rotated mask clips to its bounding box. The
        // outer clip already includes the masks above it, so one intersection covers any nesting
        // depth.
        Rect clip = ui::TransformRect(toScreen, rect->rect());
        if (state.clip >= 0) clip = ui::Intersect(clip, clips_[static_cast<std::size_t>(state.clip)]);
        clips_.push_back(clip);
        state.clip = static_cast<int>(clips_.size()) - 1;
    }
    // Children are arranged before they are visited, because each visit turns the child's
    // placement into its matrix.
    if (layout) layout->Arrange(*rect);
    for (Transform* child : rect->children())
        if (child->isRect()) Walk(static_cast<RectTransform*>(child), toScreen, state, false);
}

// Answers from the last Rebuild; the pointer is invalid after the next one. Null for an object the
// walk did not reach, such as an inactive one.
const UiNode* Canvas::NodeOf(const Component* component) const {
    if (!component) return nullptr;
    const Transform* t = component->transform();
    for (const UiNode& n : nodes_)
        if (n.rect == t) return &n;
    return nullptr;
}

void Canvas::Draw(Canvas2D& out) const {
    int currentClip = -1;
    for (const UiNode& n : nodes_) {
        if (!n.graphic || n.alpha <= 0) continue;
        if (n.clip != currentClip) {
            if (currentClip >= 0) out.PopClip();
            // The clip rectangles are intersected already, so one level is enough.
            if (n.clip >= 0) out.PushClip(clips_[static_cast<std::size_t>(n.clip)]);
            currentClip = n.clip;
        }
        const UiNode node = n;
        Graphic* g = n.graphic;
        Scene::GuardHook("Draw", g, [&] { g->Draw(out, node); });
    }
    if (currentClip >= 0) out.PopClip();
}

// Goes through the nodes backwards, so the topmost graphic is appended first; existing entries in
// hits are kept. Alpha is not considered: a fully transparent graphic is not drawn but can still
// be hit.
void Canvas::Raycast(Vector2 screenPx, std::vector<RaycastResult>& hits) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const UiNode& n = *it;
        if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
        if (n.clip >= 0 && !clips_[static_cast<std::size_t>(n.clip)].Contains(screenPx)) continue;
        // A rectangle scaled to zero has no inverse; the division by a zero determinant gives
        // non-finite numbers, which the check below rejects.
        const Matrix4x4 inverse = glm::inverse(n.toScreen);
        const Vector4 local = inverse * Vector4(screenPx, 0, 1);
        if (!std::isfinite(local.x) || !n.rect->rect().Contains({local.x, local.y})) continue;
        hits.push_back({n.rect->gameObject(), n.graphic, const_cast<Canvas*>(this), {local.x, local.y}});
    }
}

namespace ui {

// Equals translation * rotation * scale, written straight into the columns. With scale 2, no
// rotation and position (10, 0), the point (3, 0) becomes (16, 0).
Matrix4x4 LocalMatrix(const Transform& t) {
    Matrix4x4 m = glm::mat4_cast(t.localRotation());
    m[0] *= t.localScale().x;
    m[1] *= t.localScale().y;
    m[2] *= t.localScale().z;
    m[3] = Vector4(t.localPosition(), 1);
    return m;
}

// The search continues after a match, so the outermost canvas wins over nested ones. It ends at
// the first ancestor that is not a rectangle.
Canvas* CanvasOf(const Transform& t) {
    Canvas* found = nullptr;
    for (const Transform* at = &t; at && at->isRect(); at = at->parent())
        if (auto* c = at->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

namespace {
// The chain from the canvas root down to a rectangle, each placed by its layout. UI trees are
// shallow: the chain lives on the stack (a deeper one spills onto the heap), so asking where a
// control is on screen, as the framing does every frame, allocates nothing.
class SyncedChain {
public:
    // Collected from the rectangle upwards, then reversed so that index 0 is the outermost one.
    // Syncing must run from the top down, since a child's layout depends on its parent's size.
    // Unlike Walk, this runs no fitters or layout groups.
    explicit SyncedChain(const RectTransform& rect) {
        for (Transform* at = const_cast<RectTransform*>(&rect); at && at->isRect(); at = at->parent())
            Push(static_cast<RectTransform*>(at));
        std::reverse(data(), data() + size_);
        if (Canvas* canvas = front()->gameObject()->GetComponent<Canvas>()) canvas->PlaceRoot();
        for (std::size_t i = 0; i < size_; ++i) data()[i]->SyncLayout();
    }
    std::size_t size() const { return size_; }
    RectTransform* operator[](std::size_t i) const { return data()[i]; }
    RectTransform* front() const { return data()[0]; }

private:
    static constexpr std::size_t kInline = 32;
    void Push(RectTransform* r) {
        if (size_ < kInline) {
            inline_[size_] = r;
        } else {
            // The 33rd entry first copies the 32 inline ones, so spill_ holds the whole chain in
            // one piece and data() can switch to it once size_ exceeds 32.
            if (spill_.empty()) spill_.assign(inline_.begin(), inline_.end());
            spill_.push_back(r);
        }
        ++size_;
    }
    RectTransform* const* data() const { return size_ > kInline ? spill_.data() : inline_.data(); }
    RectTransform** data() { return size_ > kInline ? spill_.data() : inline_.data(); }

    std::array<RectTransform*, kInline> inline_{};
    std::vector<RectTransform*> spill_;
    std::size_t size_ = 0;
};
}  // namespace

// Follows the same placement rules as Walk but works without a prior Rebuild. A filling rectangle
// restarts from the root's matrix, discarding the transforms above it. Without a canvas on the
// outermost rectangle the result is the identity.
Matrix4x4 ToScreen(const RectTransform& rect) {
    const SyncedChain chain(rect);
    Canvas* canvas = chain.front()->gameObject()->GetComponent<Canvas>();
    if (!canvas) return Matrix4x4(1);
    const Matrix4x4 rootToScreen = RootMatrix(*chain.front(), canvas->scaleFactor());
    Matrix4x4 m = rootToScreen;
    for (std::size_t i = 1; i < chain.size(); ++i)
        m = FillsCanvas(*chain[i]->gameObject()) ? rootToScreen * FillMatrix(*chain.front(), *chain[i])
                                                 : m * LocalMatrix(*chain[i]);
    return m;
}

// Multiplies local matrices from the rectangle upwards and stops before the ancestor, so passing
// the same rectangle twice gives the identity. If the ancestor is not in the chain, the product
// runs through the outermost rectangle.
Matrix4x4 RelativeMatrix(const RectTransform& rect, const RectTransform& ancestor) {
    const SyncedChain chain(rect);
    Matrix4x4 m(1);
    for (std::size_t i = chain.size(); i-- > 0 && chain[i] != &ancestor;) {
        // A rectangle filling the canvas is placed by the canvas, not by the chain above it.
        if (FillsCanvas(*chain[i]->gameObject())) return glm::inverse(ToScreen(ancestor)) * ToScreen(rect);
        m = LocalMatrix(*chain[i]) * m;
    }
    return m;
}

// The upright bounding box. All four corners are needed because rotation or negative scale changes
// which are outermost: a 2x1 rectangle turned by 90 degrees gives 1x2.
Rect TransformRect(const Matrix4x4& m, const Rect& r) {
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    Vector2 lo(1e30f), hi(-1e30f);
    for (const Vector2& c : corners) {
        const Vector4 p = m * Vector4(c, 0, 1);
        lo = glm::min(lo, Vector2(p));
        hi = glm::max(hi, Vector2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that do not meet give size zero, not a negative one: spans 0..10 and 20..30 start at
// 20 with width max(0, 10 - 20) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect ScreenRect(const RectTransform& rect) {
    return TransformRect(ToScreen(rect), rect.rect());
}

Vector2 ScreenCenter(const RectTransform& rect) {
    const Rect r = rect.rect();
    return Vector2(ToScreen(rect) * Vector4(r.x + r.width / 2, r.y + r.height / 2, 0, 1));
}

// False, with local left unchanged, when the rectangle is scaled to almost nothing. A scale of
// 0.001 in x and y gives a determinant of 1e-6 and still passes.
bool ScreenPointToLocal(const RectTransform& rect, Vector2 screenPx, Vector2& local) {
    const Matrix4x4 m = ToScreen(rect);
    if (std::fabs(glm::determinant(m)) < 1e-12f) return false;
    local = Vector2(glm::inverse(m) * Vector4(screenPx, 0, 1));
    return true;
}

// Climbs through every ancestor, rectangle or not. A refusal is tested before the stop, so a group
// that ignores its parents still applies its own interactable flag. With several groups on one
// object, a single refusal is enough.
bool GroupsAllowInteraction(const GameObject& go) {
    for (const Transform* t = go.transform(); t; t = t->parent()) {
        bool allowed = true, stop = false;
        ForEachElement(*t->gameObject(), [&](UiElement& e) {
            if (e.uiRole() != UiElement::Role::Group) return;
            const auto& group = static_cast<const CanvasGroup&>(e);
            allowed = allowed && group.interactable;
            stop = stop || group.ignoreParentGroups;
        });
        if (!allowed) return false;
        if (stop) return true;
    }
    return true;
}

}  // namespace ui
}  // namespace engine
