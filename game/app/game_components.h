// Registers every game component that templates can name, and the engine's own, after the
// game's layers and collision matrix (game/core/game_layers.h); called once before the first
// template is instantiated.
#pragma once

void RegisterGameComponents();
