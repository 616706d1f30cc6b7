// What a battle frame costs on the booted game (headless, no drawing) while a weapon fires at the
// doll without pause, the finger circling slowly over its body:
// - the rift gun: a spray of 10 to 16 projectiles every 0.5 s, each flying 1 s and tested against
//   the doll's skin every frame;
// - the flamethrower: its stream's trigger volume inside the doll, every ball entering it hit.
// The budget is 10 % of a 16.7 ms frame. Each round rebuilds the doll (not timed) and fires for
// 4 s; the counters show that the projectile list stops growing once the fire rate is steady.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench/support/booted_game.h"
#include "engine/base/time.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "game/battle/doll_info.h"
#include "game/core/game_state_mgr.h"
#include "game/core/send.h"
#include "game/weapons/bullet_mgr.h"
#include "game/weapons/weapon_mgr.h"

namespace {

constexpr int kBiggest = 38005;  // the boss of level 38, the most balls of any doll
constexpr int kFirst = 1001;
constexpr int kRift = 1011;
constexpr int kFlame = 1007;
constexpr int kRoundFrames = 240;

using bench::Boot;
using bench::Doll;
using bench::Frame;
using bench::Rebuild;

// The finger's point at frame f: a slow circle over the doll's chest and belly.
engine::PointerEventData Finger(int f) {
    const float a = static_cast<float>(f) * 0.05f;
    const engine::Vector3 world(0.18f * std::cos(a), 1.05f + 0.25f * std::sin(a), 3.2f);
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    engine::PointerEventData data;
    data.position = {p.x, p.y};
    return data;
}

void BM_FireAtTheDoll(benchmark::State& state) {
    Boot();
    const int weapon = static_cast<int>(state.range(0));
    const int code = static_cast<int>(state.range(1));
    int frame = kRoundFrames, rounds = 0;
    std::size_t listedAfter1s = 0, inFlight = 0, frames = 0;
    int hits = 0;
    Send::RegisterMsg(SendType::BulletHit, BroadcastCallBack(&hits, 1, [&hits](const MsgArgs&) { ++hits; }));
    for (auto _ : state) {
        if (frame == kRoundFrames) {
            state.PauseTiming();
            Send::SendMsg(SendType::CtrlUp, {Finger(0)});
            Rebuild(code);
            if (WeaponMgr::Instance().UseWeaponID() != weapon) Send::SendMsg(SendType::ChooseWeapon, {weapon});
            if (GameStateMgr::Instance().curState != GameState::Battle)
                GameStateMgr::Instance().SwitchState(GameState::Battle);
            Send::SendMsg(SendType::CtrlDown, {Finger(0)});
            frame = 0;
            ++rounds;
            state.ResumeTiming();
        }
        Send::SendMsg(SendType::CtrlDrag, {Finger(frame)});
        Frame();
        ++frame;
        ++frames;
        inFlight += static_cast<std::size_t>(BulletMgr::Instance().InFlight());
        if (rounds == 1 && frame == 60) listedAfter1s = BulletMgr::Instance().bulletInfoList.size();
    }
    Send::UnregisterMsg(SendType::BulletHit, BroadcastCallBack(&hits, 1, {}));
    state.counters["balls"] = Doll() ? Doll()->OriginBallCount() : 0;
    state.counters["hitsPerFrame"] = static_cast<double>(hits) / static_cast<double>(frames);
    state.counters["inFlight"] = static_cast<double>(inFlight) / static_cast<double>(frames);
    // Projectile objects made: after the first second of fire, and at the end of the run.
    state.counters["listedAfter1s"] = static_cast<double>(listedAfter1s);
    state.counters["listedAtEnd"] = static_cast<double>(BulletMgr::Instance().bulletInfoList.size());
    state.counters["fillAtEnd"] = Doll() ? Doll()->GetFill() : 0;
}
BENCHMARK(BM_FireAtTheDoll)
    ->ArgNames({"weapon", "doll"})
    ->Args({kFlame, kBiggest})
    ->Args({kFlame, kFirst})
    ->Args({kRift, kBiggest})
    ->Args({kRift, kFirst})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRoundFrames * 3);

}  // namespace

BENCHMARK_MAIN();
