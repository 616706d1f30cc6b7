// The script verb "FRAME click WINDOW:PATH": press and release the button at that control path
// of that open window, as a finger would (through the pointer, at the button's centre).
#pragma once

#include <string>

namespace engine {
class Button;
}

/// The button at window:path if a finger could press it now; otherwise null and why not.
engine::Button* ClickableButton(const std::string& window, const std::string& path, std::string& whyNot);

/// Register the verb. A missing, hidden or non-interactable control logs one clear line, sets
/// failureExitCode to 1 and asks the application to quit.
void RegisterClickVerb(int& failureExitCode);
