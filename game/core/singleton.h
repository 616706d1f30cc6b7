// The two ways a global manager exists: a plain object created on first Instance()
// (Singleton<T>), and a scene component found in the scene or created on a new object named
// after T (SingletonComponent<T>). Nothing is ever released: managers live until the process ends.
// Every plain manager, once created, is listed in Singletons, which can put each back to a fresh
// one (tests start every run of the game from fresh managers); components go with their scene.
#pragma once

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/scene.h"

/// The empty base shared by every plain manager.
class ISingleton {
public:
    virtual ~ISingleton() = default;
};

/// The plain managers created so far, each with the way to make it fresh again.
class Singletons {
public:
    using Reset = void (*)();
    /// Called by Singleton<T> when it creates its instance.
    static void Add(Reset reset) { Resets().push_back(reset); }
    /// Every manager created so far becomes a freshly constructed one, in creation order; the
    /// references handed out stay valid.
    static void ResetAll() {
        // By index: a fresh manager may create another on construction, which joins the list.
        for (std::size_t i = 0; i < Resets().size(); ++i) Resets()[i]();
    }

private:
    static std::vector<Reset>& Resets() {
        static std::vector<Reset> resets;
        return resets;
    }
};

template <typename T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!_instance) {
            _instance = new T();
            Singletons::Add([] { *_instance = T(); });
        }
        return *_instance;
    }
    /// Whether Instance() has been asked for yet (tests, reports).
    static bool Exists() { return _instance != nullptr; }

protected:
    Singleton() = default;

private:
    static inline T* _instance = nullptr;
};

template <typename T>
class SingletonComponent : public engine::Behaviour {
public:
    /// The stored component; when it is missing or destroyed, the first T in the scene; when
    /// there is none, a new scene object named after T carrying a new T.
    static T* Instance() {
        if (T* current = _Instance.Get()) return current;
        if (T* found = engine::Scene::Current().FindObjectOfType<T>()) {
            _Instance = found;
            return found;
        }
        engine::GameObject* go = engine::GameObject::Create(engine::ShortTypeName<T>());
        T& created = go->template AddComponent<T>();
        _Instance = &created;
        return &created;
    }

protected:
    /// The duplicate check: a second T destroys itself and its object.
    void Awake() override {
        if (Instance() != this) {
            engine::Object::Destroy(this);
            engine::Object::Destroy(gameObject());
            engine::Log::Warning("has instance destory " + engine::ShortTypeName<T>());
        }
    }

private:
    static inline engine::Ref<T> _Instance;
};
