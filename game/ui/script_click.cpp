/*
 * Reaches window controls by path, both for script verbs and for callers that only ask whether a
 * control is usable. The two routes share their checks: FindControl resolves an open window and a
 * visible object, then Check or CheckField adds what a button or an input field needs. Each check
 * returns a reason, empty on success, and hands its pointer out through a reference. The verbs run
 * these checks when the command is carried out, since their validation sees only the text of the
 * arguments.
 */
#include "game/ui/script_click.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/platform/input_script.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "game/ui/window_mgr.h"

namespace {

struct Target {
    std::string window;
    std::string path;
};

// Cuts at the first colon, so a path may hold more of them: "A:b:c" gives window "A" and path
// "b:c". With no colon the whole argument becomes the window and the path stays empty, which
// ValidateTarget turns down.
Target Split(const std::string& arg) {
    const auto colon = arg.find(':');
    return {arg.substr(0, colon), colon == std::string::npos ? std::string() : arg.substr(colon + 1)};
}

std::string ValidateTarget(const std::string& arg) {
    const Target t = Split(arg);
    if (t.window.empty() || t.path.empty()) return "'" + arg + "' is not WINDOW:PATH";
    return {};
}

// The visible control at the target, or the reason there is none.
std::string FindControl(const Target& t, engine::GameObject*& control) {
    if (!WindowMgr::Instance().IsOpen(t.window)) return "window " + t.window + " is not open";
    BaseWindow* window = WindowMgr::Instance().GetWindow(t.window);
    engine::Transform* found = window ? window->transform()->Find(t.path) : nullptr;
    if (!found) return "window " + t.window + " has no control " + t.path;
    if (!found->gameObject()->activeInHierarchy()) return "control " + t.window + ":" + t.path + " is hidden";
    control = found->gameObject();
    return {};
}

// The reason the control can't be clicked, or "" when it can.
std::string Check(const Target& t, engine::Button*& button) {
    engine::GameObject* control = nullptr;
    if (std::string why = FindControl(t, control); !why.empty()) return why;
    button = control->GetComponent<engine::Button>();
    if (!button) return "control " + t.window + ":" + t.path + " is not a button";
    if (!button->IsInteractable()) return "button " + t.window + ":" + t.path + " is not interactable";
    // The click verb dereferences this rectangle to find the point to press, so it has to be ruled
    // out here.
    if (!control->rectTransform()) return "control " + t.window + ":" + t.path + " has no rectangle";
    return {};
}

// The reason the control can't be typed into, or "" when it can.
std::string CheckField(const Target& t, engine::InputField*& field) {
    engine::GameObject* control = nullptr;
    if (std::string why = FindControl(t, control); !why.empty()) return why;
    field = control->GetComponent<engine::InputField>();
    if (!field) return "control " + t.window + ":" + t.path + " is not an input field";
    if (!field->IsInteractable() || field->readOnly)
        return "input field " + t.window + ":" + t.path + " does not take typing";
    return {};
}

// Reads args[0], so it suits only verbs that require at least one argument, as both verbs here do.
void Fail(int& failureExitCode, const engine::platform::ScriptCommand& command, const std::string& why) {
    engine::Log::Error("script line {}: {} {}: {}; the run ends", command.line, command.verb, command.args[0], why);
    failureExitCode = 1;
    engine::Application::Quit();
}

}  // namespace

engine::Button* ClickableButton(const std::string& window, const std::string& path, std::string& whyNot) {
    engine::Button* button = nullptr;
    whyNot = Check(Target{window, path}, button);
    // Goes by the reason and not the pointer, because Check has already set the pointer when it
    // refuses a button that isn't interactable.
    return whyNot.empty() ? button : nullptr;
}

engine::InputField* EditableField(const std::string& window, const std::string& path, std::string& whyNot) {
    engine::InputField* field = nullptr;
    whyNot = CheckField(Target{window, path}, field);
    return whyNot.empty() ? field : nullptr;
}

// Both run handlers keep a reference to failureExitCode, so the caller's variable must outlive the
// registered verbs.
void RegisterClickVerb(int& failureExitCode) {
    engine::platform::ScriptVerb click;
    click.usage = "WINDOW:PATH";
    click.minArgs = click.maxArgs = 1;
    click.validate = [](const std::vector<std::string>& args) { return ValidateTarget(args[0]); };
    click.run = [&failureExitCode](const engine::platform::ScriptCommand& command,
                                   engine::platform::InputScript& script) {
        engine::Button* button = nullptr;
        if (const std::string why = Check(Split(command.args[0]), button); !why.empty())
            return Fail(failureExitCode, command, why);
        const engine::Vector2 at = engine::ui::ScreenCenter(*button->gameObject()->rectTransform());
        engine::Input::PushPointer(engine::PointerPhase::Down, at);
        // The lift waits a frame: a click on frame 120 presses on 120 and releases on 121. The
        // point is captured by value, so the release lands where the press did even if the button
        // has moved or gone.
        script.Defer(command.frame + 1, [at] { engine::Input::PushPointer(engine::PointerPhase::Up, at); });
    };
    engine::platform::InputScript::RegisterVerb("click", std::move(click));

    engine::platform::ScriptVerb text;
    text.usage = "WINDOW:PATH TEXT";
    text.minArgs = text.maxArgs = 2;
    text.validate = [](const std::vector<std::string>& args) { return ValidateTarget(args[0]); };
    text.run = [&failureExitCode](const engine::platform::ScriptCommand& command, engine::platform::InputScript&) {
        engine::InputField* field = nullptr;
        if (const std::string why = CheckField(Split(command.args[0]), field); !why.empty())
            return Fail(failureExitCode, command, why);
        // The text is set between activation and deactivation, so the field goes through a whole
        // edit and not just a change of content.
        field->ActivateInputField();
        field->SetText(command.args[1]);
        field->DeactivateInputField();
    };
    engine::platform::InputScript::RegisterVerb("text", std::move(text));
}
