// Heap allocations the game makes where it should make few: an idle frame at the main menu, a
// battle frame (the doll standing, a 2,000-ball boss), a battle frame while the doll takes area
// hits and its balls fall, and one area hit of radius 0.2 and 0.5 — counted by replacing the global
// operator new. Prints a table of allocations per frame or per hit (medians over the samples).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/booted_game.h"
#include "game/battle/ball_cluster.h"
#include "game/core/game_state_mgr.h"

namespace {

// Atomic because any thread may allocate, and constant-initialized, so it is ready for allocations
// made during static initialization.
std::atomic<long long> g_allocations{0};

}  // namespace

// A size of 0 becomes 1 because malloc(0) may return null, which would be taken here for exhausted
// memory. Relaxed order is enough for a plain tally.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once.
void* operator new[](std::size_t size) {
    return operator new(size);
}
// Memory now comes from malloc, so each form of delete here has to hand it to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kTwoThousand = 32005;

// Takes the upper middle for an even count: of 120 samples, the one at index 60 after sorting.
long long Median(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The counter is global, so allocations by other threads while f runs are included.
template <typename F>
long long Count(F&& f) {
    const long long before = g_allocations.load();
    f();
    return g_allocations.load() - before;
}

// Sorted by body, then ball, so that an index means the same ball whatever order the dictionary is
// walked in.
std::vector<MiniBallProxy*> OnBody() {
    std::vector<MiniBallProxy*> balls;
    for (const auto& [key, ball] : bench::Doll()->miniBallDic)
        if (!ball->isBallFall) balls.push_back(ball);
    std::sort(balls.begin(), balls.end(), [](const MiniBallProxy* a, const MiniBallProxy* b) {
        return a->bodyIndex != b->bodyIndex ? a->bodyIndex < b->bodyIndex : a->miniBallIndex < b->miniBallIndex;
    });
    return balls;
}

// Returns null when no ball is left on the body; callers must test for it.
MiniBallProxy* Pick() {
    const std::vector<MiniBallProxy*> body = OnBody();
    return body.empty() ? nullptr
                        : body[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(body.size())))];
}

void Row(const char* what, long long perUnit, const char* unit) {
    std::printf("%-44s %10lld %s\n", what, perUnit, unit);
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bench::Boot();
    std::vector<long long> idle;
    // Count has returned before push_back grows the list, so the list's own allocations stay out
    // of the sample.
    for (int i = 0; i < 120; ++i) idle.push_back(Count(bench::Frame));
    Row("idle frame at the main menu", Median(idle), "allocations a frame");

    bench::Rebuild(kTwoThousand);
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    // Uncounted frames, so that the cost of entering the battle stays out of the samples.
    for (int i = 0; i < 30; ++i) bench::Frame();
    std::vector<long long> standing;
    for (int i = 0; i < 120; ++i) standing.push_back(Count(bench::Frame));
    Row("battle frame, 2,000-ball doll standing", Median(standing), "allocations a frame");

    std::vector<long long> underFire;
    for (int i = 0; i < 120; ++i) {
        // The hit is sent outside Count: only what the following frame allocates is sampled, not
        // the sending itself.
        if (i % 3 == 0)
            if (MiniBallProxy* ball = Pick()) Send::SendMsg(SendType::BulletHit, {ball->gameObject(), 0.2f});
        underFire.push_back(Count(bench::Frame));
    }
    Row("battle frame under fire (hits, falling balls)", Median(underFire), "allocations a frame");

    for (const float radius : {0.2f, 0.5f}) {
        std::vector<long long> perHit, perBall;
        for (int i = 0; i < 9; ++i) {
            // Each sample starts from a rebuilt doll, so earlier hits don't shrink what this one
            // can reach.
            bench::Rebuild(kTwoThousand);
            MiniBallProxy* target = Pick();
            if (!target) continue;
            const long long n = Count([&] { bench::Doll()->HitPart(target->gameObject(), radius); });
            perHit.push_back(n);
            // At least 1, so that a hit reaching no ball doesn't divide by zero.
            const auto reached = static_cast<long long>(std::max<std::size_t>(1, bench::Doll()->hitBallDic.size()));
            // Scaled by 100 to keep two decimals in whole numbers: 250 allocations over 80 balls
            // give 312, meaning 3.12 a ball.
            perBall.push_back(n * 100 / reached);
        }
        char what[64];
        std::snprintf(what, sizeof what, "one area hit, radius %.1f", radius);
        Row(what, Median(perHit), "allocations a hit");
        std::snprintf(what, sizeof what, "  the same per ball reached (x100)");
        Row(what, Median(perBall), "allocations a ball x100");
    }
    return 0;
}
