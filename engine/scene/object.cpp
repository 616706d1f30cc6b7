/*
 * Keeps the slot registry behind Ref: construction claims a slot, and destruction frees it under a
 * new generation, so old handles stop matching. Destroy and DestroyImmediate leave the actual
 * teardown to the current scene.
 */
#include "engine/scene/object.h"

#include <vector>

#include "engine/scene/scene.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextId = 1;
    std::size_t live = 0;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

}  // namespace

Object::Object() {
    Registry& r = Reg();
    if (r.freeSlots.empty()) {
        r.slots.push_back(Slot{});
        slot_ = static_cast<std::uint32_t>(r.slots.size() - 1);
    } else {
        // A reused slot keeps its raised generation. If slot 7 was freed at generation 1, the next
        // object there has {7, 2}, and a handle {7, 1} reads null.
        slot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    }
    Slot& s = r.slots[slot_];
    s.object = this;
    generation_ = s.generation;
    instanceId_ = r.nextId++;
    r.live++;
}

Object::~Object() {
    Registry& r = Reg();
    Slot& s = r.slots[slot_];
    s.object = nullptr;
    // Skip 0 on wrap-around: generation 0 marks an empty handle.
    if (++s.generation == 0) s.generation = 1;
    r.freeSlots.push_back(slot_);
    r.live--;
}

Object* Object::FromSlot(std::uint32_t index, std::uint32_t generation) {
    const Registry& r = Reg();
    if (index == 0 || index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() {
    return Reg().live;
}

void Object::Destroy(Object* object) {
    // The flag keeps an object from being queued twice by repeated calls.
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    Scene::Current().QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    Scene::Current().DestroyNow(object);
}

}  // namespace engine
