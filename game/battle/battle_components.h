// Registers the battle's components with the template registry (so doll and scene templates can
// name them, with their settings), the animation-event method of AnimCallBack, and the battle
// window.
#pragma once

void RegisterBattleComponents();
