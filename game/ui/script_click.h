// The script verb "FRAME click WINDOW:PATH": press and release the button at that control path
// of that open window, as a finger would (through the pointer, at the button's centre).
#pragma once

/// Register the verb. A missing, hidden or non-interactable control logs one clear line, sets
/// failureExitCode to 1 and asks the application to quit.
void RegisterClickVerb(int& failureExitCode);
