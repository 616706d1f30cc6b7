// EventTrigger: pointer events of one object handed to listeners grouped in entries, one entry
// per event kind (the battle window's touch area binds down, up and drag this way). A trigger
// takes every kind of pointer event, so a press on it is its own, drags included.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// Event kinds, numbered as templates write them.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Select = 9,
    Deselect = 10,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
};

class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
public:
    struct Entry {
        EventTriggerType eventID;
        UiEvent<PointerEventData&> callback;
    };
    /// In the order they were added; one per kind is the rule, though nothing enforces it.
    std::vector<Entry> triggers;

    /// The first entry of a kind, or null.
    Entry* Find(EventTriggerType kind);
    /// The first entry of a kind, appended when there is none.
    Entry& GetOrAdd(EventTriggerType kind);

    template <typename T, typename M>
    void AddListener(EventTriggerType kind, T* target, M method) {
        GetOrAdd(kind).callback.AddListener(target, method);
    }
    template <typename T, typename M>
    void RemoveListener(EventTriggerType kind, T* target, M method) {
        if (Entry* e = Find(kind)) e->callback.RemoveListener(target, method);
    }

    void OnPointerEnter(PointerEventData& d) override { Fire(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Fire(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Fire(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Fire(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Fire(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override { Fire(EventTriggerType::InitializePotentialDrag, d); }
    void OnBeginDrag(PointerEventData& d) override { Fire(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Fire(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Fire(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Fire(EventTriggerType::Drop, d); }
    void OnSelect() override;
    void OnDeselect() override;

    bool wantsUpdate() const override { return false; }

private:
    void Fire(EventTriggerType kind, PointerEventData& data);
};

}  // namespace engine
