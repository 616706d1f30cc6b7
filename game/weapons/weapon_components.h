// Registers the weapon components that templates name: TriggerProxy (a trigger's contact relay),
// NatureProxy (a stream's trigger volume) and LineProxy (the drawn line's fading trail).
#pragma once

void RegisterWeaponComponents();
