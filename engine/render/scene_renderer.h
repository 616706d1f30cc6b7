// Drawing the scene: every enabled camera (by depth) sees every enabled mesh, line and particle
// renderer on an active object, lit by the active directional light, with the 2D overlays on
// top. The platform layer calls these from the frame's render stage.
#pragma once

#include <vector>

namespace engine {

struct CameraView;

/// Advance every enabled particle system (every frame, drawn or not).
void SimulateParticles(float dt);
/// Hand the scene's renderers, light and cameras to the frame renderer without drawing (no GL
/// needed); returns the cameras' views in drawing order.
std::vector<CameraView> CollectScene();
/// Collect the scene's renderers and draw them onto a width × height target. Returns the
/// number of cameras drawn.
int RenderScene(int width, int height);

}  // namespace engine
