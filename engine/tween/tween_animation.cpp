/*
 * Turns the fields of a scene component into a running tween and controls it through one handle.
 * Play and Restart call Make, which picks the object, finds the component that the kind needs,
 * creates the tween, applies the settings and start value, and connects the scene events. Make
 * copies the settings at that moment, so later field changes wait for the next Make. When the
 * needed component is missing it logs a warning and returns an empty handle, on which the control
 * methods do nothing.
 */
#include "engine/tween/tween_animation.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/tween/render_tweens.h"

namespace engine {

// These strings are the names that scene data uses for the fields and that scene events use for
// the methods, so renaming one breaks the files that mention it.
void TweenAnimation::Describe(Fields<TweenAnimation>& f) {
  f.Field("kind", &TweenAnimation::kind)
      .Field("target", &TweenAnimation::target)
      .Field("to", &TweenAnimation::to)
      .Field("toValue", &TweenAnimation::toValue)
      .Field("toColor", &TweenAnimation::toColor)
      .Field("waypoints", &TweenAnimation::waypoints)
      .Field("from", &TweenAnimation::from)
      .Field("hasFromValue", &TweenAnimation::hasFromValue)
      .Field("fromValue", &TweenAnimation::fromValue)
      .Field("fromVector", &TweenAnimation::fromVector)
      .Field("fromColor", &TweenAnimation::fromColor)
      .Field("relative", &TweenAnimation::relative)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("unscaled", &TweenAnimation::unscaled)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("jumpHeight", &TweenAnimation::jumpHeight)
      .Field("jumps", &TweenAnimation::jumps)
      .Field("pathType", &TweenAnimation::pathType)
      .Field("pathResolution", &TweenAnimation::pathResolution)
      .Field("onStart", &TweenAnimation::onStart)
      .Field("onComplete", &TweenAnimation::onComplete)
      .Method("Play", &TweenAnimation::Play)
      .Method("Pause", &TweenAnimation::Pause)
      .Method("Restart", &TweenAnimation::Restart)
      .Method("Kill", &TweenAnimation::Kill)
      .Method("Complete", &TweenAnimation::Complete);
}

void TweenAnimation::Start() {
  if (autoPlay) Play();
}

// The tween is bound to what it changes, which may belong to another object that lives on, so it
// has to be stopped here. Killing it this way doesn't invoke onComplete.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

Tween TweenAnimation::Make() {
  SceneObject* obj = target ? target.get() : &sceneObject();
  Transform& t = obj->transform();
  const bool isColor = kind == TweenKind::Color || kind == TweenKind::Fade;
  // Each lookup runs only if the ones before found nothing, so at most one of the three pointers
  // is set: sprite first, then text, then graphic.
  SpriteRenderer* sprite = isColor ? obj->GetComponent<SpriteRenderer>() : nullptr;
  TextMesh* text = isColor && !sprite ? obj->GetComponent<TextMesh>() : nullptr;
  ui::Graphic* graphic = isColor && !sprite && !text ? obj->GetComponent<ui::Graphic>() : nullptr;
  if (isColor && !sprite && !text && !graphic) {
    Log::Warning("TweenAnimation on " + sceneObject().name() + ": " + obj->name() + " has nothing drawn to colour");
    return {};
  }
  ui::RectTransform* rect = kind == TweenKind::AnchoredMove ? obj->GetComponent<ui::RectTransform>() : nullptr;
  if (kind == TweenKind::AnchoredMove && !rect) {
    Log::Warning("TweenAnimation on " + sceneObject().name() + ": " + obj->name() + " is no canvas element");
    return {};
  }
  // The early return above guarantees that graphic is set when sprite and text are both null, so
  // the last branch can dereference it. The same holds for fade.
  auto colorTo = [&](Color c) {
    return sprite ? tween::ColorTo(*sprite, c, duration) : text ? tween::ColorTo(*text, c, duration) : tween::ColorTo(*graphic, c, duration);
  };
  auto fade = [&](float a) {
    return sprite ? tween::Fade(*sprite, a, duration) : text ? tween::Fade(*text, a, duration) : tween::Fade(*graphic, a, duration);
  };
  Tween tw;
  // Which kind of start value this kind takes.
  enum class Value { Float, Vector, Plane, Colour, None } value = Value::Float;
  switch (kind) {
    // The comma sets the start value's kind along with the tween. Cases that leave it out keep
    // Float, the kind for single numbers.
    case TweenKind::Move: tw = tween::Move(t, to, duration), value = Value::Vector; break;
    case TweenKind::MoveX: tw = tween::MoveX(t, toValue, duration); break;
    case TweenKind::MoveY: tw = tween::MoveY(t, toValue, duration); break;
    case TweenKind::LocalMove: tw = tween::LocalMove(t, to, duration), value = Value::Vector; break;
    case TweenKind::LocalMoveX: tw = tween::LocalMoveX(t, toValue, duration); break;
    case TweenKind::LocalMoveY: tw = tween::LocalMoveY(t, toValue, duration); break;
    case TweenKind::Scale: tw = tween::Scale(t, to, duration), value = Value::Vector; break;
    case TweenKind::ScaleX: tw = tween::ScaleX(t, toValue, duration); break;
    case TweenKind::ScaleY: tw = tween::ScaleY(t, toValue, duration); break;
    case TweenKind::Rotate: tw = tween::Rotate(t, toValue, duration); break;
    case TweenKind::LocalRotate: tw = tween::LocalRotate(t, toValue, duration); break;
    case TweenKind::Color: tw = colorTo(toColor), value = Value::Colour; break;
    case TweenKind::Fade: tw = fade(toValue); break;
    case TweenKind::Path: tw = tween::Path(t, waypoints, duration, pathType, pathResolution), value = Value::None; break;
    case TweenKind::Jump: tw = tween::Jump(t, to, jumpHeight, jumps, duration), value = Value::None; break;
    case TweenKind::AnchoredMove: tw = tween::AnchoredMove(*rect, to.xy(), duration), value = Value::Plane; break;
  }
  // SetDelay and SetRelative are ignored once a tween has started. The manager doesn't advance one
  // in the frame that created it, so all these settings still take hold.
  tw.SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetUnscaled(unscaled).SetRelative(relative);
  // Path and Jump take no start value, so `from` is skipped for them. The others need the overload
  // that fits their kind, because a mismatched value makes SetFrom throw; AnchoredMove works on a
  // Vec2, hence the xy() below.
  if (from && value != Value::None) {
    // Swaps the ends: with toValue 0 and a current value of 3, the tween shows 0 at once and plays
    // to 3.
    if (!hasFromValue) tw.From();
    else if (value == Value::Float) tw.From(fromValue);
    else if (value == Value::Vector) tw.From(fromVector);
    else if (value == Value::Plane) tw.From(fromVector.xy());
    else tw.From(fromColor);
  }
  // The callbacks capture this reference instead of a bare pointer and test it before they invoke
  // an event.
  Ref<TweenAnimation> self(this);
  // Emptiness is tested now, so an event filled in after this call isn't connected to this tween.
  if (!onStart.empty())
    tw.OnStart([self] {
      if (self) self->onStart.Invoke();
    });
  if (!onComplete.empty())
    tw.OnComplete([self] {
      if (self) self->onComplete.Invoke();
    });
  return tw;
}

void TweenAnimation::Play() {
  // Covers running, delayed and paused tweens alike: the existing one goes on and no second tween
  // is made. Once it has ended, a new one is built.
  if (tween_.IsActive()) {
    tween_.Play();
    return;
  }
  tween_ = Make();
}

void TweenAnimation::Pause() { tween_.Pause(); }

void TweenAnimation::Restart() {
  // The manager shares ownership, so overwriting the handle alone would leave the old tween
  // running against the new one. The kill leaves the value where it stands, and without `from` the
  // new tween starts there.
  tween_.Kill();
  tween_ = Make();
}

void TweenAnimation::Kill() { tween_.Kill(); }
// Jumps to the end value and invokes onComplete before returning, also when the delay hasn't run
// out.
void TweenAnimation::Complete() { tween_.Complete(); }

}  // namespace engine
