/*
 * Takes a snapshot of the object in Awake and writes it back whenever DoReset is called, in code
 * or through the method registered in Describe.
 */
#include "framework/gameutil/object_resetter.h"

#include "engine/core/exceptions.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"

namespace KivUtils::GameUtil {

void ObjectResetter::Describe(engine::Fields<ObjectResetter>& f) {
  f.Field("ResetColor", &ObjectResetter::ResetColor).Method("DoReset", &ObjectResetter::DoReset);
}

void ObjectResetter::Awake() {
  position_ = transform().position();
  scale_ = transform().localScale();
  rotation_ = transform().rotation();
  // The colour is captured only here, so ResetColor has to be set before Awake for DoReset to have
  // a colour to restore.
  if (ResetColor) {
    auto* r = sceneObject().GetComponent<engine::SpriteRenderer>();
    if (!r) throw engine::InvalidOperationException("ObjectResetter cannot reset the colour of an object without a SpriteRenderer!");
    color_ = r->color;
  }
}

void ObjectResetter::DoReset() {
  transform().SetPosition(position_);
  transform().SetLocalScale(scale_);
  transform().SetRotation(rotation_);
  // Unlike in Awake, a missing renderer is no error here: the transform is still restored and the
  // colour is skipped.
  if (ResetColor)
    if (auto* r = sceneObject().GetComponent<engine::SpriteRenderer>()) r->color = color_;
}

}  // namespace KivUtils::GameUtil
