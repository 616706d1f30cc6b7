// The scene owns every game object and runs the frame. RunFrame is the one place that fixes the
// order of a frame; engine systems (input, physics, routines, tweens, animation, rendering)
// plug into its stages, so the scene itself depends on none of them.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/hook_list.h"
#include "engine/scene/game_object.h"

namespace engine {

/// The stages of a frame that systems hook into, in the order they run.
enum class FrameStage {
    PlatformEvents,  ///< 1. quit, resize, pointer, keys, text; the UI event system
    FixedUpdate,     ///< 2. physics steps, then trigger and collision callbacks
    // 3. Start of newly enabled behaviours, then Update of every enabled behaviour
    Routines,   ///< 4. timed routines that are due
    Tweens,     ///< 5. tweens
    Animation,  ///< 6. animators, then the puppet maps physics onto bones
    // 7. LateUpdate; 8. deferred destruction
    Render,  ///< 9. render (skipped when there is no window)
    Count
};

class Scene {
public:
    /// The scene the game runs in. Created on first use.
    static Scene& Current();
    /// Destroy every object (even those that survive loads); tests use it to start from nothing.
    /// Stage hooks stay (systems register theirs once); time is not touched.
    static void ResetForTests();

    /// One frame of realSeconds (clamped by Time). See FrameStage for the order.
    void RunFrame(float realSeconds);

    /// A system's work at a stage, run in the order added. Returns a handle for RemoveStageHook.
    int AddStageHook(FrameStage stage, std::string name, std::function<void()> hook);
    void RemoveStageHook(int handle);

    /// Destroy every root object that does not survive loads (the same as loading an empty scene).
    void LoadEmpty();

    /// Root objects in creation order (sibling order of the scene root).
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    /// First component of type T on an active object, searching roots in order, depth first.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : roots_)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : roots_) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }

    /// Run fn and, if it throws, log the error naming what (the callback) and go on. An
    /// exception never leaves a frame callback: the frame continues with the next one.
    template <typename F>
    static void Guard(std::string_view what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackError(what, nullptr, e.what());
        } catch (...) {
            LogCallbackError(what, nullptr, "unknown exception");
        }
    }
    /// As Guard, for a behaviour's hook; the log names the behaviour's type and object path.
    template <typename F>
    static void GuardHook(const char* hook, const Component* owner, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackError(hook, owner, e.what());
        } catch (...) {
            LogCallbackError(hook, owner, "unknown exception");
        }
    }
    static void LogCallbackError(std::string_view what, const Component* owner, const char* message);

    /// Tell every behaviour that the application is quitting.
    void SendApplicationQuit();

    // Used by GameObject and Object; not for game code.
    void QueueDestroy(Object* object);
    void DestroyNow(Object* object);
    void RegisterObject(std::unique_ptr<GameObject> object);
    void SetRoot(GameObject* object, bool isRoot, int index = -1);
    void OnBehaviourAttached(Behaviour* behaviour);
    void OnBehaviourEnabled(Behaviour* behaviour);
    void FlushDestroyed();

private:
    Scene() = default;
    void RunStage(FrameStage stage);
    void StartPending();
    void UpdateBehaviours(bool late);
    void DestroyGameObject(GameObject* go);
    void CompactBehaviours();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Behaviour*> behaviours_;  ///< creation order; null where destroyed
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Object*> pendingDestroy_;
    HookList<FrameStage> hooks_;
    bool behavioursHaveHoles_ = false;
};

}  // namespace engine
