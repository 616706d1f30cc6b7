#include "game/ui/script_click.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/platform/input_script.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "game/ui/window_mgr.h"

namespace {

struct Target {
    std::string window;
    std::string path;
};

Target Split(const std::string& arg) {
    const auto colon = arg.find(':');
    return {arg.substr(0, colon), colon == std::string::npos ? std::string() : arg.substr(colon + 1)};
}

// The reason the control can't be clicked, or "" when it can.
std::string Check(const Target& t, engine::Button*& button) {
    if (!WindowMgr::Instance().IsOpen(t.window)) return "window " + t.window + " is not open";
    BaseWindow* window = WindowMgr::Instance().GetWindow(t.window);
    engine::Transform* control = window ? window->transform()->Find(t.path) : nullptr;
    if (!control) return "window " + t.window + " has no control " + t.path;
    if (!control->gameObject()->activeInHierarchy()) return "control " + t.window + ":" + t.path + " is hidden";
    button = control->gameObject()->GetComponent<engine::Button>();
    if (!button) return "control " + t.window + ":" + t.path + " is not a button";
    if (!button->IsInteractable()) return "button " + t.window + ":" + t.path + " is not interactable";
    if (!control->gameObject()->rectTransform()) return "control " + t.window + ":" + t.path + " has no rectangle";
    return {};
}

}  // namespace

engine::Button* ClickableButton(const std::string& window, const std::string& path, std::string& whyNot) {
    engine::Button* button = nullptr;
    whyNot = Check(Target{window, path}, button);
    return whyNot.empty() ? button : nullptr;
}

void RegisterClickVerb(int& failureExitCode) {
    engine::platform::ScriptVerb verb;
    verb.usage = "WINDOW:PATH";
    verb.minArgs = verb.maxArgs = 1;
    verb.validate = [](const std::vector<std::string>& args) -> std::string {
        const Target t = Split(args[0]);
        if (t.window.empty() || t.path.empty()) return "'" + args[0] + "' is not WINDOW:PATH";
        return {};
    };
    verb.run = [&failureExitCode](const engine::platform::ScriptCommand& command, engine::platform::InputScript& script) {
        const Target t = Split(command.args[0]);
        engine::Button* button = nullptr;
        if (const std::string why = Check(t, button); !why.empty()) {
            engine::Log::Error("script line {}: click {}: {}; the run ends", command.line, command.args[0], why);
            failureExitCode = 1;
            engine::Application::Quit();
            return;
        }
        const engine::Vector2 at = engine::ui::ScreenCenter(*button->gameObject()->rectTransform());
        engine::Input::PushPointer(engine::PointerPhase::Down, at);
        script.Defer(command.frame + 1, [at] { engine::Input::PushPointer(engine::PointerPhase::Up, at); });
    };
    engine::platform::InputScript::RegisterVerb("click", std::move(verb));
}
