// The first scene of the game, built in code: the user-interface root, the main camera, the
// advertising receiver, HW and last the start-up object Launch, whose Start begins everything.
#pragma once

namespace engine {
class GameObject;
}

/// Build the first scene. Returns the Launch object.
engine::GameObject* BuildFirstScene();
