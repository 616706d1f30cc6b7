// The SDL side of the developer overlay, for the SDL backend only: the window ImGui reads its
// size and mouse from, and the events it sees before the game does.
#pragma once

#include <SDL2/SDL.h>

namespace engine::platform {

/// The backend's window (null when it closes). The overlay's ImGui input starts on the next open.
void DevOverlayAttachWindow(SDL_Window* window, SDL_GLContext context);
void DevOverlayDetachWindow();
/// Show the event to the overlay; true when the overlay keeps it from the game (a press that
/// starts over one of its panes, with its drags and release; keys and text while it types).
bool DevOverlayTakesEvent(const SDL_Event& event);

}  // namespace engine::platform
