// Registers every game component that templates can name, and the engine's own; called once
// before the first template is instantiated.
#pragma once

void RegisterGameComponents();
