// Inside engine/anim: the animation stage runs its passes in a fixed order (animators first,
// then the puppet maps physics onto the bones), whichever system happened to start first.
#pragma once

namespace engine::anim_detail {

enum class AnimationPass {
    PuppetRestore = -1,  ///< bones back to their animated pose (the puppet moved them last frame)
    Animators = 0,
    Puppets = 1,  ///< targets read from the animated bones, then bones take the bodies' poses
};

/// Make sure pass runs in the animation stage of every frame, in AnimationPass order. Safe to
/// call repeatedly.
void AddAnimationPass(AnimationPass order, void (*pass)());

}  // namespace engine::anim_detail
