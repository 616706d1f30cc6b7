// Components are owned by their game object and live and die with it. Behaviour adds the
// enabled flag and the per-frame hooks that the scene calls in the order of Scene::RunFrame.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;    // engine/physics
struct Collision;  // engine/physics

/// "engine::SphereCollider" → "SphereCollider": a C++ type's name without its namespaces.
std::string ShortTypeName(const std::type_info& type);
template <typename T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    /// The class name shown in logs ("Launch", "SphereCollider"); by default the C++ type name.
    virtual std::string TypeName() const;

protected:
    Component() = default;

    /// Called right after the component is attached (before Awake), e.g. to join a system.
    virtual void OnAttach() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
};

/// A component with an enabled flag and frame hooks. Awake runs once, when the component first
/// sits on an active object; OnEnable/OnDisable whenever "active and enabled" changes; Start
/// once before the first Update; OnDestroy when it is destroyed.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnApplicationQuit() {}

    /// Behaviours that do nothing per frame say so, so the frame does not call them.
    virtual bool wantsUpdate() const { return true; }
    virtual bool wantsLateUpdate() const { return false; }

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Scene;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;      ///< OnEnable ran and OnDisable has not yet
    std::size_t behaviourIndex_ = 0;  ///< position in the scene's behaviour list
};

}  // namespace engine
