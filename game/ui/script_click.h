// The script verbs that reach a window's controls by path: "FRAME click WINDOW:PATH" presses and
// releases the button at that control path of that open window, as a finger would (through the
// pointer, at the button's centre); "FRAME text WINDOW:PATH TEXT" types TEXT (one word) into the
// input field there, replacing what it held, and ends the edit as Return would.
#pragma once

#include <string>

namespace engine {
class Button;
class InputField;
}  // namespace engine

/// The button at window:path if a finger could press it now; otherwise null and why not.
engine::Button* ClickableButton(const std::string& window, const std::string& path, std::string& whyNot);

/// The input field at window:path if it can be typed into now; otherwise null and why not.
engine::InputField* EditableField(const std::string& window, const std::string& path, std::string& whyNot);

/// Register both verbs. A missing, hidden or non-interactable control logs one clear line, sets
/// failureExitCode to 1 and asks the application to quit.
void RegisterClickVerb(int& failureExitCode);
