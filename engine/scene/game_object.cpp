/*
 * Builds game objects around their transform, hands them to the scene, and runs Awake, OnEnable
 * and OnDisable as components attach or activity changes. Attach covers a component that joins an
 * active object; UpdateActiveInHierarchy covers the ones that waited, so awoken_ and
 * enabledCalled_ are shared by both and are set before the hook they stand for. Hooks may change
 * or destroy the objects being walked, which is why the loops go by index and hold Ref handles.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/messages.h"
#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(std::string name, bool rect) : name_(std::move(name)) {
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    // The transform skips Attach, so its back pointer is set by hand. It must stay components_[0]:
    // scene destruction pops components until one is left.
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
    // Plain new, because the constructor is private and std::make_unique can't reach it.
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), rect));
    GameObject* go = owned.get();
    Scene& scene = Scene::Current();
    scene.RegisterObject(std::move(owned));
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        // Under an inactive parent the object starts inactive, so Attach holds Awake back for
        // components added to it.
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    } else {
        scene.SetRoot(go, true);
    }
    return go;
}

RectTransform* GameObject::rectTransform() const {
    return transform_->isRect() ? static_cast<RectTransform*>(transform_) : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    c->OnAttach();
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    Scene& scene = Scene::Current();
    scene.OnBehaviourAttached(b);
    if (!activeInHierarchy_) return;  // Awake waits for the first activation
    // Awake may destroy the component, disable it or switch the object off and on again. In the
    // last case the nested activation has already run OnEnable, and enabledCalled_ prevents a
    // second call.
    const Ref<Behaviour> alive(b);
    b->awoken_ = true;
    Scene::GuardHook("Awake", b, [b] { b->Awake(); });
    if (alive && b->enabled_ && !b->enabledCalled_ && activeInHierarchy_) {
        b->enabledCalled_ = true;
        Scene::GuardHook("OnEnable", b, [b] { b->OnEnable(); });
        scene.OnBehaviourEnabled(b);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent. Below an inactive parent only activeSelf_ changes
    // and no hook runs.
    const Transform* parent = transform_->parent();
    UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool nowActive = parentActive && activeSelf_;
    // Descendants depend on this object only through this value, so when it stays the same the
    // whole subtree can be left alone.
    if (nowActive == activeInHierarchy_) return;
    activeInHierarchy_ = nowActive;
    if (!nowActive) deactivations_++;
    const Ref<GameObject> self(this);
    // Index loop: a hook may add components; handles guard against a hook destroying them.
    for (std::size_t i = 0; i < components_.size() && self; ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (!b) continue;
        if (nowActive) {
            if (!b->awoken_) {
                b->awoken_ = true;
                Scene::GuardHook("Awake", b, [b] { b->Awake(); });
            }
            // Awake may have removed this component or shifted the list, so b is compared with the
            // slot as a bare pointer before it is used.
            if (self && i < components_.size() && components_[i].get() == b && b->enabled_ && !b->enabledCalled_ &&
                activeInHierarchy_) {
                b->enabledCalled_ = true;
                Scene::GuardHook("OnEnable", b, [b] { b->OnEnable(); });
                Scene::Current().OnBehaviourEnabled(b);
            }
        } else if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            Scene::GuardHook("OnDisable", b, [b] { b->OnDisable(); });
        }
    }
    if (!self) return;
    // Hooks further down may reparent or destroy children, so the walk uses handles copied up
    // front.
    std::vector<Ref<GameObject>> children;
    children.reserve(transform_->children().size());
    for (Transform* child : transform_->children()) children.emplace_back(child->gameObject());
    for (const auto& child : children)
        if (child && self) child->UpdateActiveInHierarchy(activeInHierarchy_);
}

int GameObject::SendMessage(std::string_view method, const std::string& argument) {
    if (!activeInHierarchy_) return 0;
    int received = 0;
    const Ref<GameObject> self(this);
    for (std::size_t i = 0; i < components_.size() && self; ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (!b) continue;
        if (const MessageTable::Handler* handler = MessageTable::Find(*b, method)) {
            // Counted before the call, so a receiver counts whatever its handler does.
            ++received;
            Scene::Guard(method, [&] { (*handler)(*b, argument); });
        }
    }
    return received;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    const auto slash = nameOrPath.find('/');
    const auto& roots = Scene::Current().roots();
    // For "Canvas/Normal/MainWindow" the root name is "Canvas" and its transform looks up
    // "Normal/MainWindow". Roots may share a name, so a failed lookup moves on to the next one.
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (GameObject* root : roots) {
            if (!root->activeInHierarchy_ || root->name_ != rootName) continue;
            Transform* t = root->transform_->Find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    for (GameObject* root : roots) {
        root->VisitSubtree(false, [&](const GameObject& go) {
            if (go.name_ == nameOrPath) found = const_cast<GameObject*>(&go);
            // Returning false ends the walk, so the first match in root order, parents before
            // children, wins.
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

}  // namespace engine
