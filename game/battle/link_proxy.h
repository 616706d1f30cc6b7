// LinkProxy: the breakable joint of a body part. Breaking it moves the part out of the doll into
// the debris root with a small collider and a rigid body of its own, so the part falls; its
// dependent links come off with it. A second later (or, for a part torn off along with its
// parent, on its first contact) the break event tells the part's ball cluster to fall apart.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

class LinkProxy : public engine::Behaviour {
public:
    /// The part's collider once detached: a capsule along its local x.
    static constexpr float kBreakRadius = 0.01f;  ///< metres (local units)
    static constexpr float kBreakHeight = 0.08f;  ///< metres end to end

    /// Debris slows at these rates (per second), so that a thin bone or part lying on the floor
    /// rolls to a stop within a second or two instead of rolling on and off the field.
    static constexpr float kDebrisDrag = 1;
    static constexpr float kDebrisAngularDrag = 4;
    /// The object's rigid body, added if missing, made dynamic and damped as debris: it falls free.
    static engine::Rigidbody& FallFree(engine::GameObject* go);

    /// Break this link (isCurrent: broken directly rather than along with a parent), then every
    /// dependent link that exists and is not broken yet, recursively, as dependents.
    void TryBreakLink(engine::Transform* destoryTR, bool isCurrent);
    /// Detach the part under destoryTR (keeping its world placement) on layer Player, with a
    /// capsule and a rigid body, and post HitPart.
    void Break(engine::Transform* destoryTR);

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    bool wantsUpdate() const override { return isBreak; }

    bool isBreak = false;
    /// Called when the part should fall apart: maxTime after detaching and every maxTime after,
    /// or at the first contact of a part broken along with its parent.
    engine::UiEvent<> breakEvent;
    bool isCallBack = false;                       ///< the break event has fired at least once
    bool isCurrent = false;                        ///< broken directly (true) or along with a parent link (false)
    float curTime = 0;                             ///< seconds since detaching, counted toward maxTime
    float maxTime = 1;                             ///< seconds from detaching to the break event
    std::vector<engine::Ref<LinkProxy>> linkList;  ///< dependent links (set in the template)
};
