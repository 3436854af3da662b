#pragma once
// Tweens of what is drawn: the colour and alpha of sprites, world text and canvas graphics (images,
// texts), and the anchored position of canvas elements. The tween's target is the component (killed
// with it, and by Kill of the component or of its object).
#include "engine/tween/tween.h"

namespace engine {

class SpriteRenderer;
class TextMesh;
namespace ui {
class Graphic;
class RectTransform;
}  // namespace ui

namespace tween {

// The whole colour (RGBA).
Tween ColorTo(SpriteRenderer& sprite, Color to, float duration);
Tween ColorTo(TextMesh& text, Color to, float duration);
Tween ColorTo(ui::Graphic& graphic, Color to, float duration);
// Alpha only; red, green and blue stay as they are (a text keeps its own colour and fades).
Tween Fade(SpriteRenderer& sprite, float alpha, float duration);
Tween Fade(TextMesh& text, float alpha, float duration);
Tween Fade(ui::Graphic& graphic, float alpha, float duration);

// A canvas element's anchored position (canvas units).
Tween AnchoredMove(ui::RectTransform& rect, Vec2 to, float duration);
Tween AnchoredMoveX(ui::RectTransform& rect, float to, float duration);
Tween AnchoredMoveY(ui::RectTransform& rect, float to, float duration);

}  // namespace tween
}  // namespace engine
