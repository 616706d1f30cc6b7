// GameObject: a named node of the scene with a tag, a layer, an active flag, one transform and
// the components it owns. Objects are created through GameObject::Create and owned by the scene;
// they are destroyed with Object::Destroy (end of frame) or Object::DestroyImmediate.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class GameObject : public Object {
public:
    /// A new active object at the origin under parent (or at the scene root). With rect, its
    /// transform is a RectTransform (UI objects).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr, bool rect = false);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer number 0..31 (names live in the physics layer table).
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform* transform() const { return transform_; }
    RectTransform* rectTransform() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation changes run Awake/OnEnable (activating) or OnDisable (deactivating) down the
    /// hierarchy, parent before children, components in the order they were added.
    void SetActive(bool active);
    /// Counts how often this object left the active hierarchy (timed routines stop on a change).
    std::uint32_t deactivationCount() const { return deactivations_; }

    /// Survives Scene::LoadEmpty (the "survive scene loads" flag). Applies to the root object.
    void SetDontDestroyOnLoad(bool keep = true) { dontDestroyOnLoad_ = keep; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            for (const auto& c : go.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Call the message method `method` on every behaviour of this object whose type registered
    /// it (see MessageTable). Returns how many received it. Inactive objects receive nothing.
    int SendMessage(std::string_view method, const std::string& argument = {});

    /// Active object by name, or by path from a root ("Canvas/Normal/MainWindow"); null if none.
    static GameObject* Find(std::string_view nameOrPath);

private:
    friend class Scene;
    friend class Transform;
    explicit GameObject(std::string name, bool rect);

    void Attach(std::unique_ptr<Component> component);
    /// Pre-order walk; visit returns false to stop. Skips inactive subtrees unless asked.
    template <typename F>
    bool VisitSubtree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_->children())
            if (!child->gameObject()->VisitSubtree(includeInactive, visit)) return false;
        return true;
    }
    void UpdateActiveInHierarchy(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    std::uint32_t deactivations_ = 0;
    std::size_t sceneIndex_ = 0;      ///< position in the scene's object list
    Transform* transform_ = nullptr;  ///< also components_[0]
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
