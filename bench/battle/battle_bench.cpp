// What a battle costs on the booted game (headless, no drawing), for the biggest doll the content
// has (the boss of level 38, 2,841 balls) and a 2,000-ball doll (the boss of level 32):
// - a battle frame while the doll takes 20 area hits a second (radius 0.2), parts breaking, its
//   knocked-off balls falling and sliding, the debris under physics; the budget is 10 % of a
//   16.7 ms frame;
// - one HitPart of radius 0.5 (ten levels of spread) on a whole doll;
// - the win: the worst frame from the last hit until the game-over window is open (the first win
//   of the run, in a fresh process, so that nothing of the win has been loaded by an earlier one);
// - the stage rebuild: ClearComplete until the next doll is bound (template and doll data loaded
//   from disk, as after a restart), and the frame after it, when the physics files the new
//   doll's colliders; the game waits 0.2 s before the rebuild.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench/support/booted_game.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "game/app/first_scene.h"
#include "game/app/launch.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/send.h"
#include "game/levels/level_mgr.h"
#include "game/ui/window_mgr.h"

namespace {

constexpr int kBiggest = 38005;
constexpr int kTwoThousand = 32005;

using bench::Boot;
using bench::Doll;
using bench::Frame;
using bench::Rebuild;

// Balls still on the body, in a fixed order.
std::vector<MiniBallProxy*> OnBody() {
    std::vector<MiniBallProxy*> balls;
    for (const auto& [key, ball] : Doll()->miniBallDic)
        if (!ball->isBallFall) balls.push_back(ball);
    std::sort(balls.begin(), balls.end(), [](const MiniBallProxy* a, const MiniBallProxy* b) {
        return a->bodyIndex != b->bodyIndex ? a->bodyIndex < b->bodyIndex : a->miniBallIndex < b->miniBallIndex;
    });
    return balls;
}

int BrokenParts() {
    int broken = 0;
    for (const auto& part : Doll()->ballRootProxyList)
        if (part && part->isBreak) ++broken;
    return broken;
}

// One round: an area hit every third frame on a ball still on the body until ten parts have
// broken, then half a second more of falling balls and debris; then the next doll.
void BM_BattleFrame(benchmark::State& state) {
    Boot();
    const int code = static_cast<int>(state.range(0));
    constexpr int kParts = 10;
    constexpr int kAfter = 30;
    bool fresh = true;
    int frame = 0, after = 0, rounds = 0, frames = 0, broken = 0, balls = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            Rebuild(code);
            GameStateMgr::Instance().SwitchState(GameState::Battle);
            balls = Doll()->OriginBallCount();
            frame = after = 0;
            fresh = false;
            ++rounds;
            state.ResumeTiming();
        }
        if (BrokenParts() < kParts) {
            if (frame % 3 == 0) {
                const std::vector<MiniBallProxy*> body = OnBody();
                if (!body.empty()) {
                    const int pick = engine::Random::Range(0, static_cast<int>(body.size()));
                    Send::SendMsg(SendType::BulletHit, {body[static_cast<std::size_t>(pick)]->gameObject(), 0.2f});
                }
            }
        } else if (++after == kAfter) {
            fresh = true;
            broken += BrokenParts();
        }
        Frame();
        ++frame;
        ++frames;
    }
    state.counters["balls"] = balls;
    state.counters["framesPerRound"] = static_cast<double>(frames) / rounds;
    state.counters["partsBrokenPerRound"] = static_cast<double>(broken) / std::max(1, rounds - (fresh ? 0 : 1));
}
BENCHMARK(BM_BattleFrame)->Arg(kBiggest)->Arg(kTwoThousand)->Unit(benchmark::kMillisecond)->Iterations(600);

// Each iteration wins once (the win posted as the doll's last hit posts it, in a battle frame) and
// runs the frames until the game-over window has been open one frame. Only the first iteration
// of the process sees a first win: worstFirstWinMs is its worst frame, worstLaterWinMs that of the
// other wins; the time is their mean.
void BM_WinFrames(benchmark::State& state) {
    Boot();
    double firstWorst = -1, laterWorst = 0;
    const auto time = [](auto&& f) {
        const auto begin = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        Rebuild(kTwoThousand);
        GameStateMgr::Instance().SwitchState(GameState::Battle);
        // A battle takes seconds; the frames here run faster than the clock, so the clock is let run.
        for (int i = 0; i < 10; ++i) Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        state.ResumeTiming();
        double round = time([] {
            Send::SendMsg(SendType::GameWin);
            Frame();
        });
        for (int i = 0; i < 150 && !WindowMgr::Instance().IsOpen("GameOverWindow"); ++i)
            round = std::max(round, time(Frame));
        round = std::max(round, time(Frame));  // the window's first frame open
        state.PauseTiming();
        (firstWorst < 0 ? firstWorst : laterWorst) = std::max(firstWorst < 0 ? 0.0 : laterWorst, round);
        WindowMgr::Instance().CloseWindow("GameOverWindow");
        GameStateMgr::Instance().SwitchState(GameState::Main);
        state.ResumeTiming();
    }
    state.counters["worstFirstWinMs"] = firstWorst;
    state.counters["worstLaterWinMs"] = laterWorst;
}
BENCHMARK(BM_WinFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HitPartRadius05(benchmark::State& state) {
    Boot();
    const int code = static_cast<int>(state.range(0));
    Rebuild(code);
    engine::Random::InitState(11);
    std::size_t reached = 0, hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rebuild(code);  // a whole doll for every hit
        const std::vector<MiniBallProxy*> body = OnBody();
        MiniBallProxy* target = body[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(body.size())))];
        state.ResumeTiming();
        Doll()->HitPart(target->gameObject(), 0.5f);
        state.PauseTiming();
        reached += Doll()->hitBallDic.size();
        ++hits;
        state.ResumeTiming();
    }
    state.counters["ballsReached"] = static_cast<double>(reached) / hits;
}
BENCHMARK(BM_HitPartRadius05)->Arg(kBiggest)->Arg(kTwoThousand)->Unit(benchmark::kMicrosecond)->Iterations(40);

void BM_StageRebuild(benchmark::State& state) {
    Boot();
    const int code = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (DollInfo* doll = Doll()) doll->ClearData();
        DollMgr::Instance().curDollInfo = nullptr;
        Frame();
        LevelMgr& levels = LevelMgr::Instance();
        levels.SetCurCreateLevel(code / 1000);
        levels.SetStageLevel(code % 1000 - 1);
        state.ResumeTiming();
        Send::SendMsg(SendType::ClearComplete);
        benchmark::DoNotOptimize(Doll());
    }
    state.counters["balls"] = Doll() ? Doll()->OriginBallCount() : 0;
}
BENCHMARK(BM_StageRebuild)->Arg(kBiggest)->Arg(kTwoThousand)->Unit(benchmark::kMillisecond)->Iterations(20);

// The frame after the rebuild, when the physics files thousands of new ball colliders.
void BM_FirstFrameAfterRebuild(benchmark::State& state) {
    Boot();
    const int code = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (DollInfo* doll = Doll()) doll->ClearData();
        DollMgr::Instance().curDollInfo = nullptr;
        Frame();
        LevelMgr& levels = LevelMgr::Instance();
        levels.SetCurCreateLevel(code / 1000);
        levels.SetStageLevel(code % 1000 - 1);
        Send::SendMsg(SendType::ClearComplete);
        state.ResumeTiming();
        Frame();
    }
}
BENCHMARK(BM_FirstFrameAfterRebuild)->Arg(kBiggest)->Arg(kTwoThousand)->Unit(benchmark::kMillisecond)->Iterations(20);

// The teardown on RestartGame: every ball back to the pool, the debris and the instance destroyed.
void BM_StageTeardown(benchmark::State& state) {
    Boot();
    const int code = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Rebuild(code);
        state.ResumeTiming();
        Doll()->ClearData();
        DollMgr::Instance().curDollInfo = nullptr;
        Frame();
    }
}
BENCHMARK(BM_StageTeardown)->Arg(kBiggest)->Arg(kTwoThousand)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
