#pragma once
// Easing curves by name: the standard set of in, out and in-out curves. Each maps 0 to 0 and 1 to 1;
// Back and Elastic overshoot in between. The tweens' default is OutQuad.
#include <string_view>

#include "engine/core/registry.h"

namespace engine {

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

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of t (t in 0..1; values outside are clamped).
float Evaluate(Ease ease, float t);
// "OutExpo" -> Ease::OutExpo; false for an unknown name.
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace engine

ENGINE_ENUM(engine::Ease, {"Linear", engine::Ease::Linear}, {"InSine", engine::Ease::InSine},
            {"OutSine", engine::Ease::OutSine}, {"InOutSine", engine::Ease::InOutSine}, {"InQuad", engine::Ease::InQuad},
            {"OutQuad", engine::Ease::OutQuad}, {"InOutQuad", engine::Ease::InOutQuad},
            {"InCubic", engine::Ease::InCubic}, {"OutCubic", engine::Ease::OutCubic},
            {"InOutCubic", engine::Ease::InOutCubic}, {"InQuart", engine::Ease::InQuart},
            {"OutQuart", engine::Ease::OutQuart}, {"InOutQuart", engine::Ease::InOutQuart},
            {"InQuint", engine::Ease::InQuint}, {"OutQuint", engine::Ease::OutQuint},
            {"InOutQuint", engine::Ease::InOutQuint}, {"InExpo", engine::Ease::InExpo},
            {"OutExpo", engine::Ease::OutExpo}, {"InOutExpo", engine::Ease::InOutExpo},
            {"InCirc", engine::Ease::InCirc}, {"OutCirc", engine::Ease::OutCirc},
            {"InOutCirc", engine::Ease::InOutCirc}, {"InBack", engine::Ease::InBack},
            {"OutBack", engine::Ease::OutBack}, {"InOutBack", engine::Ease::InOutBack},
            {"InElastic", engine::Ease::InElastic}, {"OutElastic", engine::Ease::OutElastic},
            {"InOutElastic", engine::Ease::InOutElastic}, {"InBounce", engine::Ease::InBounce},
            {"OutBounce", engine::Ease::OutBounce}, {"InOutBounce", engine::Ease::InOutBounce})
