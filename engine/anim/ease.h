// Easing curves for tweens: each maps linear progress t in [0, 1] to eased progress, 0 at 0 and
// exactly 1 at 1. Back and elastic curves overshoot in between, so users must not clamp.
#pragma once

#include "engine/base/enum_names.h"

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Eased progress for linear progress t (clamped to [0, 1] first).
float Evaluate(Ease ease, float t);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Ease, {engine::Ease::Linear, "Linear"}, {engine::Ease::InQuad, "InQuad"},
                  {engine::Ease::OutQuad, "OutQuad"}, {engine::Ease::InOutQuad, "InOutQuad"},
                  {engine::Ease::InCubic, "InCubic"}, {engine::Ease::OutCubic, "OutCubic"},
                  {engine::Ease::InOutCubic, "InOutCubic"}, {engine::Ease::InQuart, "InQuart"},
                  {engine::Ease::OutQuart, "OutQuart"}, {engine::Ease::InOutQuart, "InOutQuart"},
                  {engine::Ease::InSine, "InSine"}, {engine::Ease::OutSine, "OutSine"},
                  {engine::Ease::InOutSine, "InOutSine"}, {engine::Ease::InBack, "InBack"},
                  {engine::Ease::OutBack, "OutBack"}, {engine::Ease::InOutBack, "InOutBack"},
                  {engine::Ease::InElastic, "InElastic"}, {engine::Ease::OutElastic, "OutElastic"},
                  {engine::Ease::InOutElastic, "InOutElastic"}, {engine::Ease::InBounce, "InBounce"},
                  {engine::Ease::OutBounce, "OutBounce"}, {engine::Ease::InOutBounce, "InOutBounce"});
