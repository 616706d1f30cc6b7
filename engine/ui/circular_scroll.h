// CircularScroll: a recycling grid list on a vertical ScrollRect. However long the list, it
// creates only the cells that can be visible at once, moves them to the rows scrolled into view
// and asks its fill callback to fill each with its 1-based id (left to right, top to bottom).
// The list owns its content's layout: the content is stretched across the viewport, anchored
// at the top, and made as tall as all rows.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class ScrollRect;

class CircularScroll : public Behaviour {
public:
    using FillCallback = std::function<void(GameObject* cell, int id)>;
    /// Makes one new cell under parent (instead of a template).
    using CellFactory = std::function<GameObject*(Transform* parent)>;

    /// What each cell is made from.
    std::shared_ptr<Template> cellTemplate;
    CellFactory cellFactory;
    /// Zero: the size of the first cell made.
    Vector2 cellSize{0, 0};
    Vector2 spacing{0, 0};
    /// Columns of the grid; 0: as many as fit the viewport's width.
    int columns = 1;
    float paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
    /// Centre the columns across the content (else they start at the left padding).
    bool centerColumns = true;

    /// Set the fill callback (the window's ScrollCallBack).
    void Init(FillCallback fill);
    /// Show count cells (ids 1..count): resize the content, drop the cells past the end, fill
    /// the cells that come into view.
    void ShowList(int count);
    /// Fill every visible cell again (the data behind the ids changed).
    void Refresh();
    /// Scroll to the first row.
    void ScrollToTop();

    int count() const { return count_; }
    /// Cells made so far (visible and waiting for reuse).
    int createdCount() const { return static_cast<int>(active_.size() + spare_.size()); }
    /// The most cells the viewport can show at once.
    int MaxVisibleCells() const;
    /// Visible cells by id, ascending.
    std::vector<std::pair<int, GameObject*>> visibleCells() const;
    /// The id a visible cell shows; 0 when it shows none.
    int IdOf(const GameObject* cell) const;
    GameObject* CellOf(int id) const;
    int ColumnCount() const;

    /// Place and fill the cells for the current scroll position (done each frame by itself).
    void UpdateCells();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
    bool wantsLateUpdate() const override { return true; }

private:
    struct Cell {
        Ref<GameObject> object;
        int id;
    };
    ScrollRect* Scroll() const;
    bool Prepare();
    GameObject* MakeCell(Transform* parent);
    Vector2 CellSize() const;
    void Place(GameObject& cell, int id) const;
    void Fill(GameObject& cell, int id);

    FillCallback fill_;
    int count_ = 0;
    std::vector<Cell> active_;
    std::vector<Ref<GameObject>> spare_;
    Vector2 measuredCell_{0, 0};
    bool subscribed_ = false;  ///< listening to the scroll view's movement
    bool warned_ = false;      ///< the missing content was reported
};

}  // namespace engine
