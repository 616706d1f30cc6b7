// Registers the game's windows, the views inside them and the window widgets, so that window
// templates can name them (a window template names its window component by class name).
#pragma once

void RegisterWindowComponents();
