#pragma once
// Tweens of what is drawn: a sprite's colour and alpha. The tween's target is the renderer component
// (killed with it, and by Kill of the renderer or of its object).
#include "engine/tween/tween.h"

namespace engine {

class SpriteRenderer;

namespace tween {

// The whole colour (RGBA).
Tween ColorTo(SpriteRenderer& sprite, Color to, float duration);
// Alpha only; red, green and blue stay as they are.
Tween Fade(SpriteRenderer& sprite, float alpha, float duration);

}  // namespace tween
}  // namespace engine
