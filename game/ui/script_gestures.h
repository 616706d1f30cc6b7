// The finger gestures of input scripts: "FRAME hold X Y FRAMES" (press, stay, release FRAMES
// frames later) and "FRAME stroke X1 Y1 X2 Y2 FRAMES" (press at the first point, drag along the
// segment one step a frame, reaching the second point and releasing there FRAMES frames later),
// so that a scenario can fire or cut as a finger would.
#pragma once

void RegisterGestureVerbs();
