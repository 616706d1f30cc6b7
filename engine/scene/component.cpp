/*
 * Gives components shortcuts to their game object's data and a readable type name, and switches
 * behaviours on and off with paired OnEnable and OnDisable calls.
 */
#include "engine/scene/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->CompareTag(t);
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free as the deleter. On failure the raw name
    // is used. "engine::Behaviour" is cut after its last "::" to "Behaviour".
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string Component::TypeName() const {
    return ShortTypeName(typeid(*this));
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GameObject* go = gameObject();
    // Without an active object, or before waking, just the flag changes and no hook runs.
    if (!go || !go->activeInHierarchy() || !awoken_) return;
    if (enabled && !enabledCalled_) {
        // Set before the hook, so a SetEnabled(false) made inside OnEnable still finds its
        // matching OnDisable due.
        enabledCalled_ = true;
        Scene::GuardHook("OnEnable", this, [this] { OnEnable(); });
        Scene::Current().OnBehaviourEnabled(this);
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        Scene::GuardHook("OnDisable", this, [this] { OnDisable(); });
    }
}

}  // namespace engine
