#pragma once
// Easing curves: progress in [0, 1] mapped to eased progress (0 -> 0, 1 -> 1; back and elastic
// curves overshoot in between). The formulas are the published Penner set.
//
//   Tween::Evaluate(Tween::Ease::OutQuad, 0.5f)   // 0.75
//
// OutQuad is the engine's default for every tween: a fast start and a soft landing, which is what
// a ball hopping between tubes and a fading overlay both want.

#include <string_view>

namespace Tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

float Evaluate(Ease ease, float t);  // t is clamped to [0, 1]
std::string_view EaseName(Ease ease);

}  // namespace Tween
