// Object is the root of everything that lives in the scene (game objects and components). Each
// object holds a slot in one registry of {index, generation}; a Ref<T> reads null once its
// target is destroyed, which is what "null or destroyed" means throughout the game.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Unique while the object lives; never reused within a run.
    std::uint64_t GetInstanceID() const { return instanceId_; }
    std::uint32_t slotIndex() const { return slot_; }
    std::uint32_t slotGeneration() const { return generation_; }

    /// Destroy at the end of the current frame (a game object with its children and components).
    static void Destroy(Object* object);
    /// Destroy at once. Safe during iteration of behaviours: the frame skips destroyed ones.
    static void DestroyImmediate(Object* object);

    /// True once Destroy was asked for (the object still exists until the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    /// The object in a registry slot if it still lives with that generation; else null.
    static Object* FromSlot(std::uint32_t index, std::uint32_t generation);
    /// Number of live objects (tests, reports).
    static std::size_t LiveCount();

protected:
    Object();

private:
    friend class Scene;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    std::uint64_t instanceId_ = 0;
    bool destroyPending_ = false;
};

/// A weak handle {slot, generation} to an Object; reads null once the target is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT(google-explicit-constructor): handles read like pointers
        if (target) {
            index_ = target->slotIndex();
            generation_ = target->slotGeneration();
        }
    }
    template <typename U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::FromSlot(index_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { index_ = generation_ = 0; }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  ///< 0 = empty handle
};

}  // namespace engine
