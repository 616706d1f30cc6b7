/*
 * Drives the frame and owns the order in which behaviours start, update and die. Attached
 * behaviours enter behaviours_, enabled ones wait in pendingStart_ for Start, and destroyed ones
 * leave a null hole that is closed after the deferred destruction. Positions in behaviours_
 * therefore hold while a pass is walking it, even when hooks add or destroy behaviours. Deferred
 * and immediate destruction both end in DestroyNow.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace engine {

Scene& Scene::Current() {
    static Scene* scene = new Scene();  // never torn down: objects may outlive static destructors
    return *scene;
}

void Scene::ResetForTests() {
    Scene& s = Current();
    while (!s.roots_.empty()) s.DestroyGameObject(s.roots_.back());
    // The queue holds plain pointers, which may name objects the loop above has freed, so it is
    // dropped unread.
    s.pendingDestroy_.clear();
    s.pendingStart_.clear();
    s.CompactBehaviours();
}

void Scene::LogCallbackError(std::string_view what, const Component* owner, const char* message) {
    if (owner && owner->gameObject()) {
        Log::Error("exception in {}::{} on '{}': {}; the frame goes on", owner->TypeName(), what,
                   owner->transform()->Path(), message);
    } else {
        Log::Error("exception in {}: {}; the frame goes on", what, message);
    }
}

// The order of one frame. Each numbered step is a stage of the engine (see FrameStage).
void Scene::RunFrame(float realSeconds) {
    Time::BeginFrame(realSeconds);
    RunStage(FrameStage::PlatformEvents);  // 1. events, UI pointer dispatch
    RunStage(FrameStage::FixedUpdate);     // 2. physics steps and contact callbacks
    // Start comes directly before Update, so a behaviour enabled in stage 1 or 2 gets both in this
    // frame, while one enabled during Update waits for the next.
    StartPending();                        // 3. Start, then Update
    UpdateBehaviours(false);
    RunStage(FrameStage::Routines);   // 4. timed routines
    RunStage(FrameStage::Tweens);     // 5. tweens
    RunStage(FrameStage::Animation);  // 6. animators, puppet
    UpdateBehaviours(true);           // 7. LateUpdate
    // Destruction waits until LateUpdate is over, so the frame's hooks can still use a doomed
    // object, and comes before Render, so it is gone by then.
    FlushDestroyed();                 // 8. deferred destruction
    RunStage(FrameStage::Render);     // 9. render
}

int Scene::AddStageHook(FrameStage stage, std::string name, std::function<void()> hook) {
    return hooks_.Add(stage, std::move(name), std::move(hook));
}

void Scene::RemoveStageHook(int handle) {
    hooks_.Remove(handle);
}

void Scene::RunStage(FrameStage stage) {
    // Hooks of all stages share one list, so each run filters it by tag.
    hooks_.ForEach([stage](const HookList<FrameStage>::Hook& h) {
        if (h.tag == stage) Guard(h.name, h.fn);
    });
}

void Scene::StartPending() {
    std::vector<Ref<Behaviour>> pending;
    // Behaviours enabled by a Start hook land in the emptied list and wait for the next frame.
    pending.swap(pendingStart_);
    for (const Ref<Behaviour>& ref : pending) {
        Behaviour* b = ref.Get();
        // A behaviour switched off and on before its Start can be queued twice; started_ drops the
        // second entry. One that is inactive now leaves the queue, and activating its object
        // queues it again.
        if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        GuardHook("Start", b, [b] { b->Start(); });
    }
}

void Scene::UpdateBehaviours(bool late) {
    // Behaviours added during this pass have not started yet and wait for the next frame.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index each time, because a hook that adds a behaviour may reallocate the list.
        Behaviour* b = behaviours_[i];
        // The cheap question first: most behaviours (thousands of ball colliders) never update.
        if (!b || !(late ? b->wantsLateUpdate() : b->wantsUpdate())) continue;
        if (!b->started_ || !b->isActiveAndEnabled()) continue;
        if (late) {
            GuardHook("LateUpdate", b, [b] { b->LateUpdate(); });
        } else {
            GuardHook("Update", b, [b] { b->Update(); });
        }
    }
}

void Scene::OnBehaviourAttached(Behaviour* behaviour) {
    // The stored position lets destruction blank the entry without a search.
    behaviour->behaviourIndex_ = behaviours_.size();
    behaviours_.push_back(behaviour);
}

void Scene::OnBehaviourEnabled(Behaviour* behaviour) {
    if (!behaviour->started_) pendingStart_.emplace_back(behaviour);
}

void Scene::RegisterObject(std::unique_ptr<GameObject> object) {
    object->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

void Scene::SetRoot(GameObject* object, bool isRoot, int index) {
    // Removing first makes this a move for an existing root, and index counts positions after the
    // removal. With roots A, B, C, moving A to index 1 gives B, A, C. A negative or too large
    // index appends.
    const auto it = std::find(roots_.begin(), roots_.end(), object);
    if (it != roots_.end()) roots_.erase(it);
    if (!isRoot) return;
    if (index < 0 || index > static_cast<int>(roots_.size())) {
        roots_.push_back(object);
    } else {
        roots_.insert(roots_.begin() + index, object);
    }
}

void Scene::QueueDestroy(Object* object) {
    pendingDestroy_.push_back(object);
}

void Scene::FlushDestroyed() {
    // OnDestroy hooks may queue more; keep going until nothing is pending.
    while (!pendingDestroy_.empty()) {
        // Handles are taken before anything in the batch dies: when a parent and its child are
        // both queued, destroying the parent leaves the child's handle null.
        std::vector<Ref<Object>> batch;
        batch.reserve(pendingDestroy_.size());
        for (Object* o : pendingDestroy_) batch.emplace_back(o);
        pendingDestroy_.clear();
        for (const Ref<Object>& ref : batch)
            if (Object* o = ref.Get()) DestroyNow(o);
    }
    // Compaction moves entries, so it waits until the update passes of the frame are done.
    if (behavioursHaveHoles_) CompactBehaviours();
}

void Scene::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObject(go);
        return;
    }
    auto* component = dynamic_cast<Component*>(object);
    if (!component || !component->gameObject()) return;
    // The rest of the engine reaches an object's place and children through its transform, so it
    // can't go alone.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("can't destroy the Transform of '{}' on its own; destroy its GameObject instead",
                   component->transform()->Path());
        return;
    }
    GameObject* go = component->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            GuardHook("OnDisable", b, [b] { b->OnDisable(); });
        }
        // A behaviour that never woke gets no OnDestroy.
        if (b->awoken_) GuardHook("OnDestroy", b, [b] { b->OnDestroy(); });
        // A hole instead of an erase, since an update pass may be walking the list and the other
        // stored positions must stay right.
        behaviours_[b->behaviourIndex_] = nullptr;
        behavioursHaveHoles_ = true;
    }
    auto& list = go->components_;
    const auto it = std::find_if(list.begin(), list.end(), [component](const auto& c) { return c.get() == component; });
    if (it != list.end()) list.erase(it);
}

// Works in passes: OnDisable for the whole subtree, then OnDestroy for the whole subtree, then the
// freeing. OnDestroy hooks thus run after the subtree's OnDisable calls and before this function
// frees any of its objects.
void Scene::DestroyGameObject(GameObject* root) {
    // Collect the subtree first: hooks below must not change what is being destroyed.
    std::vector<GameObject*> subtree;
    root->VisitSubtree(true, [&](const GameObject& go) {
        subtree.push_back(const_cast<GameObject*>(&go));
        return true;
    });
    std::vector<Ref<GameObject>> alive(subtree.begin(), subtree.end());
    // Marks the whole subtree so that Object::Destroy on one of these objects from a hook is
    // ignored.
    for (GameObject* go : subtree) go->destroyPending_ = true;
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (!alive[i]) continue;
        for (std::size_t c = 0; c < subtree[i]->components_.size(); ++c) {
            auto* b = dynamic_cast<Behaviour*>(subtree[i]->components_[c].get());
            if (b && b->enabledCalled_) {
                b->enabledCalled_ = false;
                GuardHook("OnDisable", b, [b] { b->OnDisable(); });
            }
        }
    }
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (!alive[i]) continue;
        for (std::size_t c = 0; c < subtree[i]->components_.size(); ++c) {
            auto* b = dynamic_cast<Behaviour*>(subtree[i]->components_[c].get());
            if (b && b->awoken_) GuardHook("OnDestroy", b, [b] { b->OnDestroy(); });
        }
    }
    if (!alive[0]) return;  // a hook destroyed it already
    root->transform_->DetachFromParent();
    // Children before parents, so no object outlives the transform it points at.
    for (std::size_t i = subtree.size(); i-- > 0;) {
        GameObject* go = alive[i].Get();
        if (!go) continue;
        for (auto& c : go->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                behaviours_[b->behaviourIndex_] = nullptr;
                behavioursHaveHoles_ = true;
            }
        }
        // Components go first, last added first, while the object is still whole.
        while (go->components_.size() > 1) go->components_.pop_back();
        const std::size_t index = go->sceneIndex_;
        // Swap and pop: with 5 objects and index 1, the object at 4 moves to 1 and its sceneIndex_
        // follows. Ownership is taken out first, so the destructor runs when the list is whole
        // again.
        std::unique_ptr<GameObject> owned = std::move(objects_[index]);
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->sceneIndex_ = index;
        }
        objects_.pop_back();
        owned.reset();
    }
}

// Survivors slide down in order, so update order stays the order of attachment. A, null, B becomes
// A, B, and B's stored position goes from 2 to 1.
void Scene::CompactBehaviours() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b) continue;
        b->behaviourIndex_ = out;
        behaviours_[out++] = b;
    }
    behaviours_.resize(out);
    behavioursHaveHoles_ = false;
}

void Scene::LoadEmpty() {
    // A copy, because destroying a root changes roots_. Only the root's own flag is read, so a
    // kept root keeps its whole subtree.
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* root : roots)
        if (!root->dontDestroyOnLoad_) DestroyGameObject(root);
}

void Scene::SendApplicationQuit() {
    // Inactive and disabled behaviours are called too. Ones attached by a quit hook are not in the
    // copy and get no call.
    for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
        if (b) GuardHook("OnApplicationQuit", b, [b] { b->OnApplicationQuit(); });
}

}  // namespace engine
