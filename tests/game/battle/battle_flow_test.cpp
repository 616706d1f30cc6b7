// One stage of the level cycle on the booted game with the real doll of level 1: the start
// button, hits through the bus and the battle window, the win and its delays, the restart and the
// next stage's doll; the report's doll fields and the script's hit verb.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/input_script.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/app/game_report.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/battle/link_proxy.h"
#include "game/battle/script_hit.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_asset_mgr.h"
#include "game/core/object_pool.h"
#include "game/levels/level_mgr.h"
#include "game/ui/anim_text.h"
#include "game/ui/battle_window.h"
#include "game/ui/window_mgr.h"
#include "tests/game/support/game_harness.h"
#include "tests/game/support/log_capture.h"

namespace {

// The game is a member, so each test boots a game of its own. The counters are registered only
// after Boot, so whatever the start-up posts is missing from counts, and a test can compare with
// plain numbers from zero.
struct BattleFlow : testing::Test {
    GameHarness game;
    std::map<SendType, int> counts;

    void SetUp() override {
        game.Boot();
        // Every handler captures its own type by value and adds to the shared map. A type that was
        // never posted reads as 0, because operator[] creates the entry.
        for (const SendType type : {SendType::GameWin, SendType::AddLevel, SendType::ClearComplete, SendType::CheckRate,
                                    SendType::CtrlDown, SendType::CtrlDrag, SendType::CtrlUp, SendType::BulletHit})
            Send::RegisterMsg(
                type, {this, static_cast<std::uintptr_t>(type), [this, type](const MsgArgs&) { ++counts[type]; }});
    }
    // Looks the doll up again on every call, so a test that restarts the game must call it again
    // to get the new one. The check is an EXPECT because gtest's ASSERT macros return without a
    // value and can't be used in a function that returns a reference.
    DollInfo& Doll() {
        DollInfo* doll = DollMgr::Instance().curDollInfo;
        EXPECT_TRUE(doll);
        return *doll;
    }
    // A failed ASSERT leaves only this helper and not the test that called it; the test goes on
    // and its later checks fail as well.
    void Start() { ASSERT_TRUE(game.Click("MainWindow", "Root/btnStart")) << game.lastError; }
    // Knock every ball of the doll off, one contact hit each, as a blade would.
    void BeatDoll() { ASSERT_TRUE(game.KnockOffEveryBall()); }
};

TEST_F(BattleFlow, TheStartButtonOpensTheBattleOverTheDoll) {
    EXPECT_EQ(BattleMgr::Instance().State(), BattleState::Wait);
    DollInfo& doll = Doll();
    EXPECT_EQ(doll.id, 1001);
    EXPECT_EQ(doll.connectList.size(), 14u);
    EXPECT_GT(doll.OriginBallCount(), 600);
    EXPECT_EQ(counts[SendType::CheckRate], 0);  // the start-up doll posted its CheckRate before we listened
    // Outside the battle the frame loop leaves the body's rotation alone.
    doll.Trans()->SetLocalEulerAngles({0, 30, 0});
    game.Frame();
    // Only a rotation that survived the frame is asked for, not the exact 30 degrees.
    EXPECT_NE(doll.Trans()->localEulerAngles(), engine::Vector3(0));
    Start();
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
    EXPECT_EQ(BattleMgr::Instance().State(), BattleState::Game);
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("BattleWindow"));
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("MainWindow"));
    // The rotation set above is still on the doll when the battle opens; the first battle frame
    // has to bring it back to zero.
    game.Frame();
    EXPECT_EQ(doll.Trans()->localEulerAngles(), engine::Vector3(0));
}

TEST_F(BattleFlow, TheTouchAreaTurnsTheFingerIntoControlMessages) {
    Start();
    game.Frames(2);
    const engine::Vector2 centre{270, 480};
    // Down, move and up are each given a frame of their own, so that none of them is merged with
    // the next. Drags are counted with "at least", as their exact number is not what is tested.
    game.Press(centre);
    game.Frame();
    game.Move({300, 500});
    game.Frame();
    game.Release({300, 500});
    game.Frame();
    EXPECT_EQ(counts[SendType::CtrlDown], 1);
    EXPECT_GE(counts[SendType::CtrlDrag], 1);
    EXPECT_EQ(counts[SendType::CtrlUp], 1);
}

TEST_F(BattleFlow, TheProgressBarFollowsTheFillAndRoundsDown) {
    Start();
    BattleWindow* window = BattleWindow::Instance();
    ASSERT_TRUE(window);
    engine::Image* bar = window->imgFill.Get();
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(window->txtFill->text(), "0%");
    std::vector<MiniBallProxy*> balls;
    for (const auto& [key, ball] : Doll().miniBallDic) balls.push_back(ball);
    // Kept outside the lambda and captured by reference, so the second call goes on where the
    // first stopped and no ball is hit twice.
    std::size_t next = 0;
    // Short of breaking any part: a broken part falls apart on its own later and moves the bar.
    auto knockOffTo = [&](float share) {
        while (next < balls.size() && Doll().GetFill() < share) {
            MiniBallProxy* ball = balls[next++];
            const BallRootProxy* part = ball->CurBallRootProxy();
            // A ball is passed over when its hit would bring the part to breakCount. With a
            // breakCount of 10, the ninth hit still goes through (8 + 1 < 10) and the tenth is
            // skipped (9 + 1 >= 10).
            if (ball->isBallFall || !part || static_cast<int>(part->hitBallList.size()) + 1 >= part->breakCount)
                continue;
            Send::SendMsg(SendType::BulletHit, {ball->gameObject(), 0.0f});
        }
        // Fails here if the balls ran out before the share was reached, instead of letting the bar
        // checks below fail for an unclear reason.
        ASSERT_GE(Doll().GetFill(), share);
    };
    knockOffTo(0.1f);
    game.Frames(6);  // half-way through the bar's 0.2 s
    const float between = bar->fillAmount();
    EXPECT_GT(between, 0.0f);
    EXPECT_LT(between, Doll().GetFill());
    // A second change stops the first tween and runs from where the bar is.
    knockOffTo(0.3f);
    // Read once, before the frames run: this is the end value the second tween must land on.
    const float fill = Doll().GetFill();
    game.Frame();
    EXPECT_GE(bar->fillAmount(), between);
    // With the frame before, 11 frames of 1/60 s have passed, about 0.183 s of the tween's 0.2 s,
    // so the bar must still be short. The twelfth frame completes it.
    game.Frames(10);
    EXPECT_LT(bar->fillAmount(), fill);
    game.Frame();
    EXPECT_FLOAT_EQ(bar->fillAmount(), fill);
    game.Seconds(0.4f);  // the label counts over its own 0.3 s
    // The expected number is cut, not rounded to the nearest: a fill of 0.309 gives 30.
    const auto percent = static_cast<std::int64_t>(std::floor(fill * 100));
    EXPECT_EQ(window->txtFill->curValue, percent);
    EXPECT_EQ(window->txtFill->text(), std::to_string(percent) + "%");
}

TEST_F(BattleFlow, ThePercentageRoundsDown) {
    Start();
    DollInfo& doll = Doll();
    BattleWindow* window = BattleWindow::Instance();
    // All but one ball of a thousand-odd: 99.9 % shows as 99.
    std::vector<MiniBallProxy*> balls;
    for (const auto& [key, ball] : doll.miniBallDic) balls.push_back(ball);
    // The doll needs more than 1000 balls for this test: with one ball left the fill is 1 -
    // 1/total, which is above 0.999 only then. With 1200 balls it is 1199/1200, or 99.92 %, which
    // rounding to the nearest would show as 100%.
    const int total = doll.OriginBallCount();
    int knocked = 0;
    for (MiniBallProxy* ball : balls) {
        // Exactly one ball must stay, since with none left the fill would be a true 100 %.
        if (knocked == total - 1) break;
        BallRootProxy* part = ball->CurBallRootProxy();
        if (ball->isBallFall || !part || part->isBreak) continue;
        part->HideBall(ball);  // no break: the count alone
        ++knocked;
    }
    ASSERT_EQ(knocked, total - 1);
    // HideBall was called on the parts directly and no hit was posted, so the window is told of
    // the new fill by hand.
    Send::SendMsg(SendType::LevelFillChange);
    game.Seconds(0.5f);
    EXPECT_GT(doll.GetFill(), 0.999f);
    EXPECT_EQ(window->txtFill->text(), "99%");
}

TEST_F(BattleFlow, TheAimMarkerFollowsSyncFocusAndHides) {
    Start();
    BattleWindow* window = BattleWindow::Instance();
    engine::RectTransform* marker = window->focuesRT.Get();
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    const engine::Vector3 target{0.3f, 1.2f, 3.35f};
    // The flag chooses between a running move (true) and a placement at once (false). In both
    // cases the message must show the marker.
    Send::SendMsg(SendType::SyncFocus, {target, true});
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    // A placement at once stops the running move.
    const engine::Vector3 other{-0.4f, 0.8f, 3.35f};
    Send::SendMsg(SendType::SyncFocus, {other, false});
    // Time for a move that was not stopped to carry the marker off towards the first target, which
    // the position checks below would then catch.
    game.Seconds(0.2f);
    const engine::Vector2 pixel = GameHarness::ScreenPoint(other);
    const engine::Rect layer = static_cast<engine::RectTransform*>(window->transform()->parent())->rect();
    // The marker lives in layer units and the projected point in screen pixels, so each axis is
    // scaled by layer size over screen size. On a layer 1080 wide over a screen 540 wide, pixel
    // 270 would be 540.
    EXPECT_NEAR(marker->anchoredPosition.x, pixel.x * layer.width / game.options().width, 0.01f);
    EXPECT_NEAR(marker->anchoredPosition.y, pixel.y * layer.height / game.options().height, 0.01f);
    Send::SendMsg(SendType::HideFocus);
    EXPECT_FALSE(marker->gameObject()->activeSelf());
}

TEST_F(BattleFlow, ABeatenDollWinsOnceAndTheNextStageIsBuiltAfterTheRestart) {
    Start();
    const int stage = LevelMgr::Instance().StageLevel();
    BeatDoll();
    // The win is posted while the last hits are handled, with no frame in between, and moves the
    // stage on at the same moment. Only the change to GameOver waits.
    EXPECT_EQ(counts[SendType::GameWin], 1);
    EXPECT_EQ(counts[SendType::AddLevel], 1);
    EXPECT_EQ(LevelMgr::Instance().StageLevel(), stage + 1);
    EXPECT_EQ(BattleMgr::Instance().State(), BattleState::GameOver);
    EXPECT_FLOAT_EQ(Doll().GetFill(), 1.0f);
    EXPECT_EQ(Doll().breakList.size(), 14u);
    // 1.5 s later the game is over.
    game.Frames(89);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
    // The 90th frame since the win: 90 / 60 = 1.5 s. One frame earlier the state was still Battle,
    // so the delay is fixed to the frame.
    game.Frame();
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
    EXPECT_EQ(counts[SendType::GameWin], 1);

    // The game-over screen's continue: loading, RestartGame; the doll and its debris go at once.
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
    // The record and the debris are checked before any frame runs, so RestartGame has to clear
    // them while it is being sent. The doll's holder is checked one frame later.
    EXPECT_EQ(DollMgr::Instance().curDollInfo, nullptr);
    EXPECT_EQ(DollMgr::Instance().destoryTR->childCount(), 0);
    game.Frame();
    EXPECT_EQ(DollMgr::Instance().DollTR->childCount(), 0);
    game.Frames(10);
    // Eleven frames have passed since the restart; the wait is 0.2 s, so the twelfth one posts
    // ClearComplete.
    EXPECT_EQ(counts[SendType::ClearComplete], 0);
    game.Frame();
    EXPECT_EQ(counts[SendType::ClearComplete], 1);
    // The next stage's doll, from its own template, and the main menu.
    DollInfo& next = Doll();
    // The ids seen in these tests fit level * 1000 + stage counted from one: level 1 gives 1001
    // for its first stage and 1002 for its second.
    EXPECT_EQ(next.id, 1002);
    EXPECT_EQ(next.ItemGO()->name(), "Doll1002");
    EXPECT_EQ(next.GetFill(), 0.0f);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_EQ(BattleMgr::Instance().State(), BattleState::Wait);
    // One and not two, because the start-up doll's message came before the counters were
    // registered.
    EXPECT_EQ(counts[SendType::CheckRate], 1);
    EXPECT_EQ(DollMgr::Instance().dollInfoList.size(), 1u);  // the cleared record is reused
}

TEST_F(BattleFlow, ADollWhoseRemainsLieBehindTheBackdropIsBeaten) {
    Start();
    DollInfo& doll = Doll();
    // The control run: the same 1.5 s with the doll in its place must not win, so the win further
    // down can only come from where the doll stands.
    game.Seconds(1.5f);
    EXPECT_EQ(counts[SendType::GameWin], 0) << "a doll standing in its place is not";
    EXPECT_FALSE(doll.RemnantBehind(4.0f));
    // The doll carried 2 m back, behind the aiming backdrop at z 4.0, out of the streams' reach.
    doll.ItemGO()->transform()->SetPosition(doll.ItemGO()->transform()->position() + engine::Vector3(0, 0, 2));
    game.Seconds(1.5f);
    ASSERT_TRUE(doll.RemnantBehind(4.0f));
    EXPECT_EQ(counts[SendType::GameWin], 1);
    EXPECT_EQ(BattleMgr::Instance().State(), BattleState::GameOver);
}

TEST_F(BattleFlow, TwoRestartsWithinTheWaitBuildOneLevelAndOneDoll) {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
    // Six frames, half of the 0.2 s wait, so the first restart's wait is still running when the
    // second one comes.
    game.Seconds(0.1f);
    Send::SendMsg(SendType::RestartGame);
    // The wait runs from the last restart.
    game.Frames(11);
    // Had the first wait been left running, it would have ended six frames after the second
    // restart and been counted by now.
    EXPECT_EQ(counts[SendType::ClearComplete], 0);
    game.Frame();
    EXPECT_EQ(counts[SendType::ClearComplete], 1);
    // Long enough for a second, late build to show up in the counts and in the doll holder's
    // children.
    game.Seconds(0.5f);
    EXPECT_EQ(counts[SendType::ClearComplete], 1);
    EXPECT_EQ(counts[SendType::CheckRate], 1);
    EXPECT_EQ(DollMgr::Instance().DollTR->childCount(), 1);
    EXPECT_EQ(DollMgr::Instance().dollInfoList.size(), 1u);
    EXPECT_EQ(Doll().ItemGO(), DollMgr::Instance().DollTR->GetChild(0)->gameObject());
}

TEST_F(BattleFlow, ThePoolStaysFlatStageAfterStage) {
    // Waits 0.3 s, longer than the 0.2 s before the new level is built, so the doll is standing
    // and the state is Main again when it returns.
    const auto restart = [this] {
        GameStateMgr::Instance().SwitchState(GameState::Loading);
        Send::SendMsg(SendType::RestartGame);
        game.Seconds(0.3f);
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    };
    // One stage played and won, so weapons, effects and fallen balls have all been through it.
    Start();
    BeatDoll();
    game.Seconds(1.6f);
    // One restart is made before the baseline is taken, so that everything the battle used has
    // gone back to the pool and the next doll has drawn from it.
    restart();
    const std::size_t idle = ObjectPool::Instance().IdleTotal();
    // These rounds are not played, so each must give back just what it takes. Several are run so
    // that even one object gained or lost per restart adds up.
    for (int i = 0; i < 4; ++i) restart();
    EXPECT_EQ(ObjectPool::Instance().IdleTotal(), idle);
}

// Path of t below root ("doll/Root/Pelvis/PelvisLink").
std::string PathBelow(const engine::Transform* t, const engine::Transform* root) {
    // Climbs from t to root and puts each name in front, so the path reads from the top down. The
    // root's own name is left out, and t equal to root gives an empty path.
    std::string path;
    for (; t && t != root; t = t->parent()) path = path.empty() ? t->name() : t->name() + "/" + path;
    return path;
}

// A doll built again after a battle takes the balls the last one gave back, and every part is
// child for child what the template makes: names, places, colours, layers, colliders, bones last.
TEST_F(BattleFlow, TheNextDollTakesTheBallsBackFromThePoolAsTheTemplateMakesThem) {
    // Balls are recognised by the instance id of their object, which shows that the very same
    // objects come back and not just equal ones.
    std::set<std::uint64_t> first;
    for (const auto& [key, ball] : Doll().miniBallDic) first.insert(ball->gameObject()->GetInstanceID());
    Start();
    BeatDoll();
    game.Seconds(1.6f);
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
    game.Seconds(0.3f);
    DollInfo& doll = Doll();
    std::size_t reused = 0;
    for (const auto& [key, ball] : doll.miniBallDic) reused += first.count(ball->gameObject()->GetInstanceID());
    // The pool can give no more than it got back and the doll takes no more than it needs. With
    // 600 returned and 700 needed, 600 are reused; with the numbers swapped, again 600.
    EXPECT_EQ(reused, std::min(first.size(), doll.miniBallDic.size()));

    // The reference copy is instantiated straight from the template of the same doll id, without
    // the pool, so any difference is something a reused ball kept from its last battle.
    const auto tmpl = LocalAssetMgr::Instance().Load_Prefab("Role/Doll" + std::to_string(doll.id), true);
    ASSERT_TRUE(tmpl);
    engine::GameObject* fresh = engine::Instantiate(tmpl);
    ASSERT_EQ(doll.ballRootProxyList.size(), 14u);
    std::size_t balls = 0;
    for (const auto& ref : doll.ballRootProxyList) {
        const engine::Transform* part = ref->transform();
        const std::string path = PathBelow(part, doll.ItemGO()->transform());
        SCOPED_TRACE(path);
        const engine::Transform* twin = fresh->transform()->Find(path);
        ASSERT_TRUE(twin);
        // Must be an ASSERT: the loop below uses the same index into both child lists.
        ASSERT_EQ(part->childCount(), twin->childCount());
        for (int i = 0; i < part->childCount(); ++i) {
            const engine::Transform* a = part->children()[static_cast<std::size_t>(i)];
            const engine::Transform* b = twin->children()[static_cast<std::size_t>(i)];
            SCOPED_TRACE(i);
            ASSERT_EQ(a->name(), b->name());
            EXPECT_EQ(a->localPosition(), b->localPosition());
            EXPECT_EQ(a->localScale(), b->localScale());
            EXPECT_EQ(a->localRotation(), b->localRotation());
            EXPECT_EQ(a->gameObject()->layer(), b->gameObject()->layer());
            EXPECT_EQ(a->gameObject()->tag(), b->gameObject()->tag());
            EXPECT_TRUE(a->gameObject()->activeSelf());
            const auto* ra = a->gameObject()->GetComponent<engine::MeshRenderer>();
            const auto* rb = b->gameObject()->GetComponent<engine::MeshRenderer>();
            // Either both children have the component or neither has, so testing ra alone is
            // enough before rb is read. The collider check below works the same way.
            ASSERT_EQ(!ra, !rb);
            if (ra) {
                EXPECT_EQ(ra->colorOverride(), rb->colorOverride());
                EXPECT_EQ(ra->enabled(), rb->enabled());
            }
            const auto* ca = a->gameObject()->GetComponent<engine::Collider>();
            const auto* cb = b->gameObject()->GetComponent<engine::Collider>();
            ASSERT_EQ(!ca, !cb);
            if (ca) {
                EXPECT_EQ(ca->enabled(), cb->enabled());
            }
            // The marks a battle leaves on a ball (fallen, hidden, jumped, flashing, a changed
            // hide time, a solid collider) must all be back at their starting values.
            if (const auto* ball = a->gameObject()->GetComponent<MiniBallProxy>()) {
                ++balls;
                EXPECT_FALSE(ball->isBallFall || ball->isHide || ball->hasJump || ball->Flashing());
                EXPECT_EQ(ball->hideTime, 1.0f);
                EXPECT_TRUE(ball->spCollider->isTrigger());
            }
        }
    }
    // Shows that the walk over the parts' direct children met every ball of the doll, so none went
    // uncompared.
    EXPECT_EQ(balls, doll.miniBallDic.size());
    engine::Object::DestroyImmediate(fresh);
}

TEST_F(BattleFlow, TheMainMenuTakesATapWhileTheLoadingScreenFadesOut) {
    // The first round starts from the main menu and leaves the game in battle, so the second one
    // covers a restart out of a battle.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameStateMgr::Instance().SwitchState(GameState::Loading);
        Send::SendMsg(SendType::RestartGame);
        const BaseWindow* loading = WindowMgr::Instance().GetWindow("LoadingWindow");
        ASSERT_NE(loading, nullptr);
        EXPECT_TRUE(loading->canvasGroup->blocksRaycasts);  // open, it covers the arena
        while (GameStateMgr::Instance().curState != GameState::Main) game.Frame();
        // The loading screen is still fading out over the menu; the start button answers at once.
        ASSERT_TRUE(loading->gameObject()->activeSelf());
        // This is a real click on the start button, so it fails if the fading screen still catches
        // the tap.
        Start();
        EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
        // Confirms that the click was made during the fade; had the screen been gone already, the
        // test would prove nothing.
        EXPECT_TRUE(loading->gameObject()->activeSelf());
        game.Seconds(0.5f);
        EXPECT_FALSE(loading->gameObject()->activeSelf());
    }
}

TEST_F(BattleFlow, HitsAfterTheWinChangeNothingMore) {
    Start();
    Send::SendMsg(SendType::GameWin);  // the win is in: the battle is over
    // Read after the win, which has already moved the stage on; the hits that follow must not move
    // it again.
    const int stage = LevelMgr::Instance().StageLevel();
    BeatDoll();
    EXPECT_EQ(counts[SendType::GameWin], 1);
    EXPECT_EQ(counts[SendType::AddLevel], 1);
    EXPECT_EQ(LevelMgr::Instance().StageLevel(), stage);
    // Past the 1.5 s delay, to see that the later hits did not disturb the change to GameOver.
    game.Seconds(1.6f);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
}

TEST_F(BattleFlow, AStageWithoutItsOwnTemplateBuildsDoll1001UnderItsKey) {
    LevelMgr::Instance().SetCurCreateLevel(77);
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
    game.Seconds(0.25f);
    // The level manager chose a layout of its own; build the missing one by hand.
    Send::SendMsg(SendType::RestartGame);
    // The restart just sent has cleared the old doll, and its 0.2 s wait has not ended, so the
    // level posted below by hand is the one that gets built.
    LevelMgr::Instance().SetCurCreateLevel(77);
    // Capturing starts only here, so the count of error lines covers this one build.
    LogCapture log;
    Send::SendMsg(SendType::LevelCreateComplete, {77, 1, 0, false});
    DollInfo& doll = Doll();
    // 77 * 1000 + 1: the record keeps the key of the stage asked for, while the object is named
    // after the template that stood in for it.
    EXPECT_EQ(doll.id, 77001);
    EXPECT_EQ(doll.ItemGO()->name(), "Doll1001");
    EXPECT_EQ(doll.connectList.size(), 14u);
    // No doll data for that key: one error names the file, and every ball is bound without
    // neighbours, so the doll can still be beaten ball by ball.
    EXPECT_EQ(std::count(log.errors.begin(), log.errors.end(),
                         "doll data Level/Doll77001 is missing; the doll's balls have no neighbours"),
              1);
    ASSERT_FALSE(doll.miniBallDic.empty());
    EXPECT_EQ(static_cast<int>(doll.miniBallDic.size()), doll.OriginBallCount());
    for (const auto& [key, ball] : doll.miniBallDic) {
        EXPECT_TRUE(ball->nearStrList1().empty()) << key;
        EXPECT_TRUE(ball->nearStrList2().empty()) << key;
    }
    BeatDoll();
    EXPECT_EQ(BattleMgr::Instance().State(), BattleState::GameOver);
}

TEST_F(BattleFlow, TwoBrokenLegsPlayTheDeathAndDeathOverMakesTheBallsHittableAgain) {
    Start();
    DollInfo& doll = Doll();
    // Breaks every part with the given name by hitting its balls one at a time until it reports a
    // break. A name that matches no part does nothing, so the leg checks after each call are
    // needed too.
    auto breakPart = [&](const std::string& name) {
        for (const auto& ref : doll.ballRootProxyList) {
            BallRootProxy* part = ref.Get();
            if (part->gameObject()->name() != name) continue;
            // A copy, so a hit that changes the part's own list can't upset the loop.
            const std::vector<MiniBallProxy*> balls = part->BallList;
            for (MiniBallProxy* ball : balls)
                if (!part->isBreak) Send::SendMsg(SendType::BulletHit, {ball->gameObject(), 0.0f});
            ASSERT_TRUE(part->isBreak) << name;
        }
    };
    // One broken part is enough to count its leg as broken, here the upper leg on one side and the
    // foot on the other. The first alone must leave the doll in Idle.
    breakPart("UpperLeg_leftLink");
    EXPECT_TRUE(doll.IsLeftBreak());
    EXPECT_EQ(doll.animState, AnimState::Idle);
    breakPart("Foot_rightLink");
    EXPECT_TRUE(doll.IsRightBreak());
    EXPECT_EQ(doll.animState, AnimState::Death);
    EXPECT_TRUE(doll.animtor->GetBool("Death"));
    MiniBallProxy* chest = doll.ballRootProxyList[2]->BallList.front();
    EXPECT_FALSE(chest->spCollider->enabled());
    // Still inside the 1.3 s death clip, so the collider has to stay off; it comes back only once
    // the clip is over, in the 1.7 s reached below.
    game.Seconds(1.0f);
    EXPECT_FALSE(chest->spCollider->enabled());
    game.Seconds(0.7f);  // the 1.3 s clip after its cross-fade
    EXPECT_TRUE(chest->spCollider->enabled());
    EXPECT_EQ(counts[SendType::GameWin], 0);
}

TEST_F(BattleFlow, TheReportCarriesTheDoll) {
    Start();
    // Any ball will do: a single hit raises the fill by one ball and breaks no part, which is what
    // the report must show.
    const MiniBallProxy* any = Doll().miniBallDic.begin()->second;
    Send::SendMsg(SendType::BulletHit, {any->gameObject(), 0.0f});
    nlohmann::json report;
    AddGameReport(report);
    EXPECT_EQ(report["dollId"], 1001);
    EXPECT_EQ(report["dollBalls"], Doll().OriginBallCount());
    EXPECT_FLOAT_EQ(report["dollFill"].get<float>(), 1.0f / static_cast<float>(Doll().OriginBallCount()));
    EXPECT_EQ(report["brokenLinks"], 0);
    EXPECT_EQ(report["totalLinks"], 14);
}

TEST_F(BattleFlow, TheScriptsHitVerbCastsAgainstTheSkinAndPostsAsAWeapon) {
    Start();
    game.Frames(2);
    RegisterHitVerb();
    MiniBallProxy* target = Doll().ballRootProxyList[2]->BallList[20];
    const engine::Vector2 at = GameHarness::ScreenPoint(target->transform()->position());
    engine::GameObject* posted = nullptr;
    float radius = -1;
    // Registered beside the fixture's own BulletHit counter, under a different owner address, to
    // keep the arguments the verb posts.
    Send::RegisterMsg(SendType::BulletHit, {&posted, 1, [&](const MsgArgs& args) {
                                                posted = MsgArg<engine::GameObject*>(args, 0);
                                                radius = MsgArg<float>(args, 1);
                                            }});
    engine::platform::InputScript script;
    // Each line gives the frame, the verb, a screen point and a radius. The first aims at the
    // chosen ball on frame 0, the second at a point away from the doll on frame 1.
    ASSERT_TRUE(script.Parse("0 hit " + std::to_string(at.x) + " " + std::to_string(at.y) + " 0.1\n1 hit 5 950 0\n"))
        << script.ErrorReport();
    script.RunFrame(0);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->tag(), "Ball");
    EXPECT_FLOAT_EQ(radius, 0.1f);
    // The cast may meet a neighbouring ball that lies in front of the chosen one, so closeness is
    // asked for and not the same object.
    EXPECT_LT(glm::length(posted->transform()->position() - target->transform()->position()), 0.2f);
    posted = nullptr;
    script.RunFrame(1);  // the sky: nothing to hit
    EXPECT_EQ(posted, nullptr);
    engine::platform::InputScript bad;
    // One line lacks the radius, one has a word for a number and one has a negative radius. Three
    // errors show that the parser goes on after a bad line.
    EXPECT_FALSE(bad.Parse("0 hit 1 2\n3 hit a 2 0\n4 hit 1 2 -1\n"));
    EXPECT_EQ(bad.errors().size(), 3u);
}

// The same seed and the same hits give the same battle, ball for ball and bone for bone.
TEST(BattleReplay, TheSameSeedAndHitsReplayExactly) {
    auto play = [] {
        // Local to the lambda, so the first game is torn down before the second one boots and the
        // two runs share no harness.
        GameHarness game;
        game.Boot();
        EXPECT_TRUE(game.Click("MainWindow", "Root/btnStart")) << game.lastError;
        DollInfo* doll = DollMgr::Instance().curDollInfo;
        for (int hit = 0; hit < 12; ++hit) {
            // The ball at a fixed key each time (the doll data keys are the same in both runs).
            const auto it = doll->miniBallDic.find(MakeBallKey(hit % 14, 3 + hit));
            // Keys that are not in the doll and balls that have already fallen are skipped. That
            // does not spoil the comparison, since a faithful replay skips the same ones.
            if (it != doll->miniBallDic.end() && !it->second->isBallFall)
                Send::SendMsg(SendType::BulletHit, {it->second->gameObject(), 0.15f});
            game.Frames(5);
        }
        game.Seconds(1.0f);
        std::vector<float> state;
        // Positions are taken in child order, so pieces that broke off in a different order make
        // the runs differ too.
        for (const engine::Transform* debris : DollMgr::Instance().destoryTR->children()) {
            const engine::Vector3 p = debris->position();
            state.insert(state.end(), {p.x, p.y, p.z});
        }
        const engine::Vector3 chest = doll->ballRootProxyList[2]->forceRB->position();
        state.insert(state.end(), {chest.x, chest.y, chest.z, doll->GetFill()});
        return state;
    };
    const std::vector<float> first = play();
    const std::vector<float> second = play();
    // Keeps two nearly empty results from passing as equal. The chest and the fill give 4 values
    // and each piece of debris 3, so at least 33 pieces are needed (3 * 33 + 4 = 103).
    ASSERT_GT(first.size(), 100u);
    // Compared without any tolerance: a difference in the last bit of one float already fails the
    // replay.
    EXPECT_EQ(first, second);
}

}  // namespace
