// The autoplay bot (--autoplay STAGES): plays the real game through its UI and input only, as
// a finger would — taps on window buttons, strokes and holds on the doll's balls — and prints
// one JSON line per stage won. It ends the run after STAGES stages, or with exit code 1 when a
// stage is not won within a generous budget or the game stops moving on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine::platform {
class InputScript;
}
namespace engine {
class Camera;
}
class WeaponInfo;

class AutoPlayer : public engine::Behaviour {
public:
    struct Settings {
        int stages = 1;
        bool watchAds = false;  ///< take the advertisement rewards (the host answers at once)
        /// Frames a battle may take before the bot gives up (2 minutes at 60 fps).
        std::uint64_t battleBudget = 7200;
        /// Frames without any change of game state or window before the bot gives up.
        std::uint64_t stallBudget = 3600;
        /// Play every stage with the weapon in hand at the start: skip weapon offers, never shop,
        /// and take the weapon back when an offer has changed it.
        bool keepWeapon = false;
    };

    /// input: the run's script, through which taps and strokes reach the pointer at the start of
    /// a frame. finish(exitCode) is called once, when the bot is done.
    AutoPlayer(engine::platform::InputScript& input, Settings settings, std::function<void(int)> finish);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int stagesWon() const { return stagesWon_; }
    /// The bot has ended the run (all stages played, or given up).
    bool finished() const { return finished_; }

private:
    void Act(std::uint64_t frame);
    bool Fight(std::uint64_t frame);
    bool Shop(std::uint64_t frame);
    bool WantsPurchase() const;
    /// With keepWeapon: puts the kept weapon back in hand if something else is; true if it did.
    bool KeepWeapon(std::uint64_t frame);
    bool Click(const std::string& window, const std::string& path, std::uint64_t frame);
    /// Press at from, drag to `to` over frames, stay there holdFrames, then lift.
    void Stroke(engine::Vector2 from, engine::Vector2 to, int frames, std::uint64_t frame, int holdFrames = 0);
    void Hold(engine::Vector2 at, int frames, std::uint64_t frame);
    /// For a weapon steered by dragging: the drag (pixels) that turns it onto the ball under
    /// `at`; none for a weapon that is pointed.
    static std::optional<engine::Vector2> SteerTo(const WeaponInfo& weapon, const engine::Camera& camera,
                                                  engine::Vector2 at);
    /// A thrown weapon still in flight or growing back, or a blade not yet at its line's end.
    static bool Flying(const WeaponInfo& weapon);
    static bool FiresOnRelease(const WeaponInfo& weapon);
    void OnChangeState(int state);
    void Finish(int exitCode, const std::string& why);
    /// How many balls are still on the doll and where they lie, for the stall message.
    static std::string DescribeRemnant();

    engine::platform::InputScript& input_;
    Settings settings_;
    std::function<void(int)> finish_;
    bool finished_ = false;
    int stagesWon_ = 0;
    bool wonThisStage_ = false;
    std::uint64_t busyUntil_ = 0;    ///< no new action before this frame
    std::uint64_t battleStart_ = 0;  ///< frame the current battle began (0: not in battle)
    std::uint64_t framesToWin_ = 0;
    std::uint64_t lastChange_ = 0;  ///< frame of the last state or window change
    std::string lastSituation_;
    int wonLevel_ = 0, wonStage_ = 0, wonWeapon_ = 0;
    std::uint32_t draws_ = 12345;  ///< the bot's own random state
    enum class ShopGoal { None, Equip, Buy };
    ShopGoal shopGoal_ = ShopGoal::None;  ///< what the bot opened the shop for
    int equipWeapon_ = 0;                 ///< with ShopGoal::Equip: this weapon (0: any owned one)
    bool purchased_ = false;
    int noPurchaseUntil_ = 0;  ///< after a visit that found nothing to buy: no visit before this many wins
    int keptWeapon_ = 0;       ///< with keepWeapon: the weapon the bot plays with
};
