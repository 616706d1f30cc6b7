// Entry lookup and firing of event triggers.
#include "engine/ui/event_trigger.h"

namespace engine {

EventTrigger::Entry* EventTrigger::Find(EventTriggerType kind) {
    for (Entry& e : triggers)
        if (e.eventID == kind) return &e;
    return nullptr;
}

EventTrigger::Entry& EventTrigger::GetOrAdd(EventTriggerType kind) {
    if (Entry* e = Find(kind)) return *e;
    triggers.push_back({kind, {}});
    return triggers.back();
}

void EventTrigger::Fire(EventTriggerType kind, PointerEventData& data) {
    // Listeners may add entries (and so move the vector): invoke a copy of the entry's list.
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != kind) continue;
        const UiEvent<PointerEventData&> callback = triggers[i].callback;
        callback.Invoke(data);
    }
}

void EventTrigger::OnSelect() {
    PointerEventData data = EventSystem::Current().pointer();
    Fire(EventTriggerType::Select, data);
}

void EventTrigger::OnDeselect() {
    PointerEventData data = EventSystem::Current().pointer();
    Fire(EventTriggerType::Deselect, data);
}

}  // namespace engine
