// The first scene of the game, built in code: the user-interface root, the main camera, the
// advertising receiver, HW and last the start-up object Launch, whose Start begins everything.
#pragma once

namespace engine {
class GameObject;
}

/// Build the first scene. Returns the Launch object.
engine::GameObject* BuildFirstScene();

/// A viewing scene: the arena, the camera and the doll of one level code, standing idle, without
/// the game around it (content checks: popdoll --view-doll CODE). Returns the doll, or null
/// (after an error line) when its template is missing.
engine::GameObject* BuildDollViewScene(int levelCode);
