// The input script parser on any text with every verb the game registers, then its frames run
// as the game runs them.
#include "engine/platform/input_script.h"

#include <cstdint>
#include <string>

#include "game/battle/script_hit.h"
#include "game/ui/script_click.h"
#include "game/ui/script_gestures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int clickFailure = 0;
    static const bool registered = (RegisterClickVerb(clickFailure), RegisterGestureVerbs(), RegisterHitVerb(), true);
    (void)registered;
    engine::platform::InputScript script;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz")) {
        (void)script.ErrorReport();
        return 0;
    }
    // Commands are run as the game runs them, frame by frame, only up to a bounded frame.
    const std::uint64_t last = script.lastFrame() < 2000 ? script.lastFrame() : 2000;
    for (std::uint64_t frame = 0; frame <= last + 2; ++frame) script.RunFrame(frame);
    return 0;
}
