// The script's finger gestures: a stroke drags one step a frame and lifts at its end, with only
// its next step waiting however long it is, and gesture lengths are bounded when the script loads.
#include "game/ui/script_gestures.h"

#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "engine/platform/input_script.h"

namespace {

using engine::PointerPhase;
using engine::platform::InputScript;

TEST(ScriptGestures, AStrokeDragsAStepAFrameWithOneStepWaiting) {
    RegisterGestureVerbs();
    engine::Input::Reset();
    InputScript script;
    ASSERT_TRUE(script.Parse("2 stroke 0 0 100 40 4\n")) << script.ErrorReport();
    std::vector<std::pair<PointerPhase, engine::Vector2>> seen;
    for (std::uint64_t frame = 0; frame <= 8; ++frame) {
        engine::Input::BeginFrame();
        script.RunFrame(frame);
        for (const engine::PointerEvent& e : engine::Input::pointerEvents()) seen.emplace_back(e.phase, e.position);
        if (frame >= 2 && frame < 6) {
            EXPECT_EQ(script.deferredCount(), 1u) << "frame " << frame;
        }
    }
    const std::vector<std::pair<PointerPhase, engine::Vector2>> expected = {
        {PointerPhase::Down, {0, 0}},   {PointerPhase::Drag, {25, 10}},  {PointerPhase::Drag, {50, 20}},
        {PointerPhase::Drag, {75, 30}}, {PointerPhase::Drag, {100, 40}}, {PointerPhase::Up, {100, 40}}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(script.deferredCount(), 0u);

    // An hour-long stroke still keeps a single step waiting (it used to book every frame at once).
    InputScript hour;
    ASSERT_TRUE(hour.Parse("0 stroke 0 0 1 1 216000\n")) << hour.ErrorReport();
    engine::Input::Reset();
    engine::Input::BeginFrame();
    hour.RunFrame(0);
    EXPECT_EQ(hour.deferredCount(), 1u);
}

TEST(ScriptGestures, GestureLengthsOutsideOneFrameToAnHourAreRejectedAtLoad) {
    RegisterGestureVerbs();
    for (const char* line : {"0 stroke 0 0 1 1 10000000\n", "0 hold 5 5 216001\n", "0 stroke 0 0 1 1 0\n",
                             "0 hold 5 5 18446744073709551615\n"}) {
        InputScript script;
        EXPECT_FALSE(script.Parse(line)) << line;
        EXPECT_NE(script.ErrorReport().find("1 to 216000"), std::string::npos) << script.ErrorReport();
        EXPECT_EQ(script.deferredCount(), 0u);
    }
}

}  // namespace
