// The shared host of timed routines for plain managers, which cannot host routines themselves
// (the delayed win, the delayed restart, effect recycling, ToolMgr's delayed calls).
#pragma once

#include <string>

#include "engine/routine/routine.h"
#include "game/core/singleton.h"

class CoDelegator : public SingletonComponent<CoDelegator> {
public:
    static engine::RoutineHandle Coroutine(engine::Routine routine, std::string name = {}) {
        return engine::Routines::Start(*Instance(), std::move(routine), std::move(name));
    }
    static void StopCoroutineEx(engine::RoutineHandle handle) { engine::Routines::Stop(handle); }
    static void StopCoroutineEx(const std::string& name) { engine::Routines::Stop(*Instance(), name); }

    bool wantsUpdate() const override { return false; }
};
