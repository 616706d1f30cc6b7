// Registration of engine/anim with the asset system: resource loaders for animator controllers
// and animation clips (".json" files), and the template component types Animator and, where
// physics is built, PuppetMaster. Call once at start-up, before templates are instantiated.
#pragma once

namespace engine {

/// Register loaders and component types; safe to call repeatedly.
void RegisterAnimAssets();

}  // namespace engine
