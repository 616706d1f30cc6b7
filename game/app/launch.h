// The start-up component on the first scene: sets the application up, switches to Loading,
// loads the tables, then brings the managers to life one per frame in a fixed order (which is
// also the order in which they handle messages), and last switches to Main. Each frame it ticks
// the battle and projectile managers, and in battle the doll and the weapon.
#pragma once

#include "engine/routine/routine.h"
#include "game/core/singleton.h"

class Launch : public SingletonComponent<Launch> {
public:
    /// Replaces the duplicate check: a second Launch would not remove itself.
    void Awake() override;
    /// InitClient, when first active.
    void Start() override { InitClient(); }
    void Update() override;
    void LateUpdate() override {}

    void InitClient();
    engine::Routine InitLogic();

    /// The start-up step that ran last (-1 before InitLogic; 11 when done). Tests and reports.
    int initStep = -1;
};
