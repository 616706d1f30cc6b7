/*
 * Registers a script command that turns a window point and a radius into the messages of a hit.
 * The checking of the arguments and the action itself are separate callbacks stored in one verb
 * object, which is handed to the input scripts. The action casts a ray against the Skin layer
 * only, and a miss posts nothing.
 */
#include "game/battle/script_hit.h"

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/input_script.h"
#include "engine/render/camera.h"
#include "game/core/send.h"

namespace {

constexpr float kMaxDistance = 50;  ///< metres, as far as the player controls pick

}  // namespace

void RegisterHitVerb() {
    engine::platform::ScriptVerb verb;
    verb.usage = "X Y R";
    verb.minArgs = verb.maxArgs = 3;
    // Returns the complaint as text; an empty string means the arguments are accepted.
    verb.validate = [](const std::vector<std::string>& args) -> std::string {
        double value = 0;
        for (const std::string& a : args)
            if (!engine::platform::ParseScriptNumber(a, value)) return "'" + a + "' is not a number";
        if (engine::platform::ParseScriptNumber(args[2], value) && value < 0)
            return "radius " + args[2] + " is negative";
        return {};
    };
    verb.run = [](const engine::platform::ScriptCommand& command, engine::platform::InputScript&) {
        double x = 0, y = 0, r = 0;
        // The results go unchecked here because validate has the same three arguments parsed and
        // refuses bad ones.
        engine::platform::ParseScriptNumber(command.args[0], x);
        engine::platform::ParseScriptNumber(command.args[1], y);
        engine::platform::ParseScriptNumber(command.args[2], r);
        const engine::Camera* camera = engine::Camera::main();
        engine::RaycastHit hit;
        // The camera test must come first, as the ray is made from it; having no camera is
        // reported like a miss.
        if (!camera || !engine::Physics::Raycast(camera->ScreenPointToRay(engine::Vector2(x, y)), hit, kMaxDistance,
                                                 engine::LayerMask::GetMask({"Skin"}))) {
            engine::Log::Info("script line {}: hit {} {}: no ball there", command.line, command.args[0],
                              command.args[1]);
            return;
        }
        // BulletHit goes out before HitComplete, which closes the hit.
        Send::SendMsg(SendType::BulletHit, {hit.collider->gameObject(), static_cast<float>(r)});
        Send::SendMsg(SendType::HitComplete);
    };
    engine::platform::InputScript::RegisterVerb("hit", std::move(verb));
}
