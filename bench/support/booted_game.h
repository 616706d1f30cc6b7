// The game booted once in a benchmark process (headless, no drawing, the build's assets), and
// the stage's doll rebuilt as a restart does. Shared by the benchmarks that measure battle frames.
#pragma once

#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "game/app/first_scene.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/send.h"
#include "game/levels/level_mgr.h"

namespace bench {

inline void Frame() {
    engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
}

/// Boots the game on the first call (POPDOLL_BUILD_DIR names the build tree); later calls do nothing.
inline void Boot() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Resources::SetRoot(std::filesystem::path(POPDOLL_BUILD_DIR) / "assets");
    engine::Store::Open(engine::KeyValueStore::InMemory);
    engine::Random::InitState(1);
    engine::Screen::SetSize(540, 960);
    BuildFirstScene();
    for (int i = 0; i < 60; ++i) Frame();
}

inline DollInfo* Doll() {
    return DollMgr::Instance().curDollInfo;
}

/// Clear the doll in play and bind the stage's doll of code, as a restart does.
inline void Rebuild(int code) {
    if (DollInfo* doll = Doll()) doll->ClearData();
    DollMgr::Instance().curDollInfo = nullptr;
    Frame();  // the old instance goes at the end of the frame
    LevelMgr& levels = LevelMgr::Instance();
    levels.SetCurCreateLevel(code / 1000);
    levels.SetStageLevel(code % 1000 - 1);
    Send::SendMsg(SendType::ClearComplete);
    Frame();  // the physics files the new doll's colliders at its first step
}

}  // namespace bench
