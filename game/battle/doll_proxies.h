// Small components of the doll and scene templates: AnimCallBack relays the doll body's
// animation events to code, BodyProxy lists a doll's body parts (with the authoring operations
// that prepare a template), RotateProxy spins an object, AnimProxy pops objects in one after
// another, and CreatePoint (authoring only) covers meshes with balls at their vertices.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/template.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_event.h"

namespace engine {
class MeshRenderer;
}

/// On a doll's body "doll": animation events ("CallBack" with a name, e.g. "DeathOver") go to
/// every subscriber.
class AnimCallBack : public engine::Behaviour {
public:
    /// The target of the animation events placed in the doll's clips.
    void CallBack(const std::string& name) { AnimCallBackEvent.Invoke(name); }
    bool wantsUpdate() const override { return false; }

    engine::UiEvent<const std::string&> AnimCallBackEvent;
};

/// On a doll's body "doll": the body parts in template order; a part's index here is its body
/// index in the ball keys.
class BodyProxy : public engine::Behaviour {
public:
    bool wantsUpdate() const override { return false; }

    // Authoring operations on templates; the game never calls them.
    /// Every descendant whose name contains "Link" becomes a part (given a LinkProxy if it has
    /// none; a link list with an empty entry is emptied). Logs the count.
    void Load();
    /// Every part gets a LinkProxy if it has none.
    void Mount();
    /// Appends "Link" to every part's name.
    void ReName();
    void HideSkin();
    void ShowSkin();

    std::vector<engine::Ref<engine::Transform>> skinList;
};

/// Spins its object at a constant rate about its local axes.
class RotateProxy : public engine::Behaviour {
public:
    void Update() override;

    engine::Vector3 speed{0};  ///< degrees per second about local x, y, z
};

/// Makes a set of objects pop in one after another when enabled: each waits its delay after the
/// one before, then scales from 0 to its full size over scaleTime.
class AnimProxy : public engine::Behaviour {
public:
    struct AnimPart {
        float delay = 0;  ///< seconds after the previous entry
        engine::Ref<engine::GameObject> target;
    };

    void Awake() override;
    void OnEnable() override;
    bool wantsUpdate() const override { return false; }

    /// Run the pop-in sequence again (scales are not reset first).
    void ShowAnim();

    float scaleTime = 0.2f;  ///< seconds each object takes to grow
    std::vector<AnimPart> animPartList;
    /// Object → delay, in first-appearance order (a later entry for an object replaces its delay).
    std::vector<std::pair<engine::Ref<engine::GameObject>, float>> animDic;

private:
    engine::Routine PopIn();
};

/// Authoring only: puts a ball at every distinct vertex of the meshes under its object.
class CreatePoint : public engine::Behaviour {
public:
    bool wantsUpdate() const override { return false; }

    /// Collects the meshes under the object.
    void Load();
    /// One copy of ball per distinct vertex, under the mesh's object, at the vertex position
    /// taken as world coordinates, scaled by ballScale.
    void Create();
    /// Destroys the created balls.
    void Clear();
    /// Removes this component.
    void Remove();

    std::shared_ptr<engine::Template> ball;
    float ballScale = 0.01f;
    std::vector<engine::Ref<engine::MeshRenderer>> meshFilterList;
    std::vector<engine::Ref<engine::GameObject>> ballList;
};
