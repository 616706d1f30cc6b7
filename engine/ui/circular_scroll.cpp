// Recycling grid list: which rows are in view, cell reuse, placement and filling.
#include "engine/ui/circular_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

ScrollRect* CircularScroll::Scroll() const {
    return GetComponent<ScrollRect>();
}

// Only stores the callback. Cells already on show keep their contents until Refresh, because
// UpdateCells fills a cell only when it takes on a new id.
void CircularScroll::Init(FillCallback fill) {
    fill_ = std::move(fill);
}

// Brings the content into the state the row arithmetic in UpdateCells relies on: subscribed,
// anchored at the top, cell size known, height set. It runs again on every update, so each step
// acts only when something differs. False means there is nothing to lay out yet.
bool CircularScroll::Prepare() {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) {
        if (!warned_)
            Log::Error("recycling list '{}' needs a ScrollRect with a content; it shows nothing", transform()->Path());
        warned_ = true;
        return false;
    }
    if (!subscribed_) {
        // The named key lets OnDestroy remove exactly this listener, whose lambda holds a raw
        // this.
        scroll->onValueChanged.AddListener(ListenerKey::Named(this, "cells"), [this](Vector2) { UpdateCells(); });
        subscribed_ = true;
    }
    // Rows are measured down from the content's top edge, so anchors and pivot must sit there. A
    // zero width delta makes the content as wide as its parent, and the vertical position is kept
    // so that the scroll offset is not lost.
    if (content->anchorMin != Vector2(0, 1) || content->anchorMax != Vector2(1, 1) ||
        content->pivot != Vector2(0.5f, 1)) {
        content->SetPivot({0.5f, 1});
        content->SetAnchors({0, 1}, {1, 1});
        content->SetSizeDelta({0, content->sizeDelta.y});
        content->SetAnchoredPosition({0, content->anchoredPosition.y});
    }
    if (cellSize == Vector2(0) && measuredCell_ == Vector2(0) && count_ > 0) {
        // The cell's own size decides the grid: make the first cell now to learn it.
        if (GameObject* first = MakeCell(content)) {
            // The measuring cell goes to the spares, hidden, so the first row that needs a cell
            // reuses it.
            first->SetActive(false);
            spare_.emplace_back(first);
        }
    }
    const Vector2 cell = CellSize();
    // Rounds up so that a partly filled last row counts: 10 cells in 4 columns give 13 / 4 = 3
    // rows. With cells 100 high and spacing 10, the height is 3 * 100 + 2 * 10 = 320 plus the
    // paddings.
    const int rows = count_ > 0 ? (count_ + ColumnCount() - 1) / ColumnCount() : 0;
    const float height =
        rows > 0 ? paddingTop + paddingBottom + rows * cell.y + (rows - 1) * spacing.y : paddingTop + paddingBottom;
    if (content->sizeDelta.y != height) content->SetSizeDelta({content->sizeDelta.x, height});
    return cell.x > 0 && cell.y > 0;
}

// The factory wins over the template when both are set. Returns null, after logging, when no cell
// could be made.
GameObject* CircularScroll::MakeCell(Transform* parent) {
    GameObject* cell = nullptr;
    if (cellFactory) {
        cell = cellFactory(parent);
    } else if (cellTemplate) {
        cell = Instantiate(cellTemplate, parent);
    }
    if (!cell) {
        Log::Error("recycling list '{}' has no cell template; cells can't be made", transform()->Path());
        return nullptr;
    }
    // Measured once, from the first cell made. Later cells are assumed to have the same size,
    // since the grid has one pitch for all rows.
    if (measuredCell_ == Vector2(0))
        if (const RectTransform* rt = cell->rectTransform()) measuredCell_ = {rt->rect().width, rt->rect().height};
    return cell;
}

Vector2 CircularScroll::CellSize() const {
    return cellSize != Vector2(0) ? cellSize : measuredCell_;
}

int CircularScroll::ColumnCount() const {
    if (columns > 0) return columns;
    const ScrollRect* scroll = Scroll();
    const RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    const Vector2 cell = CellSize();
    if (!content || cell.x <= 0) return 1;
    const float inner = content->rect().width - paddingLeft - paddingRight;
    // N columns need only N - 1 gaps, so one spacing is added to the width before dividing. Width
    // 700 with cells of 160 and spacing 20 gives 720 / 180 = 4. The small epsilon keeps an exact
    // fit from rounding down to 3.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cell.x + spacing.x) + 1e-4f)));
}

int CircularScroll::MaxVisibleCells() const {
    const ScrollRect* scroll = Scroll();
    const Vector2 cell = CellSize();
    if (!scroll || cell.y <= 0) return 0;
    const float view = scroll->ViewRect()->rect().height;
    // A view can cut a row at both edges, hence the extra cell height. View 600, cells 100 and
    // spacing 20 give 700 / 120, rounded up to 6 rows.
    const int rows = static_cast<int>(std::ceil((view + cell.y) / (cell.y + spacing.y)));
    return std::min(count_, rows * ColumnCount());
}

void CircularScroll::Place(GameObject& cell, int id) const {
    RectTransform* rt = cell.rectTransform();
    if (!rt) return;
    const ScrollRect* scroll = Scroll();
    const float width = scroll->content->rect().width;
    const Vector2 size = CellSize();
    const int cols = ColumnCount();
    // Ids start at 1, so they are shifted before dividing: in 3 columns id 8 lands in row 2,
    // column 1, both counted from 0.
    const int row = (id - 1) / cols, col = (id - 1) % cols;
    const float grid = cols * size.x + (cols - 1) * spacing.x;
    const float inner = width - paddingLeft - paddingRight;
    const float offset = centerColumns ? std::max(0.0f, (inner - grid) / 2) : 0.0f;
    rt->SetAnchors({0, 1}, {0, 1});
    if (cellSize != Vector2(0)) rt->SetSizeDelta(cellSize);
    // The anchored position places the pivot, so the pivot's share of the cell is added. Y is
    // negative because rows run down from the top anchor. With 3 columns of 100, spacing 10, inner
    // width 400 and no padding, the offset is 40, and column 1 with a centred pivot sits at 40 +
    // 110 + 50 = 200.
    rt->SetAnchoredPosition({paddingLeft + offset + col * (size.x + spacing.x) + size.x * rt->pivot.x,
                             -(paddingTop + row * (size.y + spacing.y) + size.y * (1 - rt->pivot.y))});
}

void CircularScroll::Fill(GameObject& cell, int id) {
    if (!fill_) return;
    Scene::GuardHook("fill callback", this, [&] { fill_(&cell, id); });
}

// Cells that stay in view are neither moved nor refilled. Those that left become spares, and each
// id without a cell takes a spare before a new one is made.
void CircularScroll::UpdateCells() {
    if (!Prepare()) return;
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll->content.Get();
    RectTransform* view = scroll->ViewRect();
    const Vector2 cell = CellSize();
    const float pitch = cell.y + spacing.y;
    const int cols = ColumnCount();
    const int rows = (count_ + cols - 1) / cols;

    // The viewport's vertical extent in the content's space, as distances below its top.
    const Matrix4x4 toContent = glm::inverse(ui::RelativeMatrix(*content, *view));
    const Rect seen = ui::TransformRect(toContent, view->rect());
    const Rect box = content->rect();
    const float top = box.y + box.height;
    const float fromTop = top - (seen.y + seen.height) - paddingTop;
    const float toBottom = top - seen.y - paddingTop;
    // Rows whose band [r·pitch, r·pitch + cell height] overlaps the view.
    const int first = std::max(0, static_cast<int>(std::floor((fromTop - cell.y) / pitch)) + 1);
    // Rows that only touch an edge are left out. With cell 100, pitch 110, fromTop 210 and
    // toBottom 810, first is 2, as row 1 ends exactly at 210, and last is 7, which starts at 770.
    // In 3 columns that means ids 7 to 24, capped by the count.
    const int last = std::min(rows - 1, static_cast<int>(std::ceil(toBottom / pitch)) - 1);
    const int firstId = first * cols + 1;
    const int lastId = last >= first ? std::min(count_, (last + 1) * cols) : 0;

    std::erase_if(active_, [this, firstId, lastId](const Cell& c) {
        if (!c.object) return true;
        if (c.id >= firstId && c.id <= lastId) return false;
        spare_.push_back(c.object);
        return true;
    });
    std::erase_if(spare_, [](const Ref<GameObject>& r) { return !r; });
    for (int id = firstId; id <= lastId; ++id) {
        if (std::any_of(active_.begin(), active_.end(), [id](const Cell& c) { return c.id == id; })) continue;
        GameObject* go = nullptr;
        if (!spare_.empty()) {
            go = spare_.back().Get();
            spare_.pop_back();
        } else {
            go = MakeCell(content);
        }
        if (!go) return;
        // Registered before filling, so the callback can already use IdOf and CellOf. Placing
        // comes before activation, so a reused cell does not switch on at its old row.
        active_.push_back({go, id});
        Place(*go, id);
        go->SetActive(true);
        Fill(*go, id);
    }
    // Spares are hidden only now, so a cell that was reused in this pass is not switched off and
    // on again.
    for (const Ref<GameObject>& r : spare_)
        if (GameObject* go = r.Get(); go && go->activeSelf()) go->SetActive(false);
}

// With an unchanged count the visible cells are not refilled; call Refresh when only the data
// changed.
void CircularScroll::ShowList(int count) {
    count_ = std::max(0, count);
    UpdateCells();
}

void CircularScroll::Refresh() {
    // Works on a copy because a fill callback may call ShowList, which changes active_ during the
    // loop.
    const std::vector<Cell> cells = active_;
    for (const Cell& c : cells)
        if (GameObject* go = c.object.Get()) Fill(*go, c.id);
}

void CircularScroll::ScrollToTop() {
    if (ScrollRect* scroll = Scroll()) scroll->ScrollToTop();
    UpdateCells();
}

std::vector<std::pair<int, GameObject*>> CircularScroll::visibleCells() const {
    std::vector<std::pair<int, GameObject*>> out;
    for (const Cell& c : active_)
        if (GameObject* go = c.object.Get()) out.emplace_back(c.id, go);
    // active_ is in the order cells came into view, not by id; pairs sort by their id first.
    std::sort(out.begin(), out.end());
    return out;
}

int CircularScroll::IdOf(const GameObject* cell) const {
    for (const Cell& c : active_)
        if (c.object.Get() == cell) return c.id;
    return 0;
}

GameObject* CircularScroll::CellOf(int id) const {
    for (const Cell& c : active_)
        if (c.id == id) return c.object.Get();
    return nullptr;
}

void CircularScroll::Start() {
    UpdateCells();
}

void CircularScroll::LateUpdate() {
    UpdateCells();
}

void CircularScroll::OnDestroy() {
    if (ScrollRect* scroll = Scroll()) scroll->onValueChanged.RemoveListener(ListenerKey::Named(this, "cells"));
}

}  // namespace engine
