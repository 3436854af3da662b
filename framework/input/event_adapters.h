#pragma once
// Event adapters: a pointer event component that hands the sprite to its listeners, a relay of 2D
// collisions and trigger contacts, and a general "done" event. (The adapters for object sequences and
// number displays live beside those, in framework/visual/sequence_mouse_events.h.)
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/render/sprite_renderer.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Events {

// Listeners get the sprite renderer on the same object.
class SpriteMouseEvent : public GenericMouseEvent<engine::SpriteRenderer> {};
ENGINE_COMPONENT(SpriteMouseEvent, GenericMouseEvent<engine::SpriteRenderer>)

// Relays what the physics reports for the collider on this object: triggers entered and left,
// collisions begun and ended, each with the other collider.
class ColliderEventSystem : public engine::Component {
 public:
  using ColliderDelegate = engine::Event<ColliderEventSystem*, engine::Collider2D*>;
  ColliderDelegate TriggerEntered;
  ColliderDelegate TriggerExited;
  ColliderDelegate ColliderEntered;
  ColliderDelegate ColliderExited;

  void OnTriggerEnter2D(engine::Collider2D& other) override { TriggerEntered.Raise(this, &other); }
  void OnTriggerExit2D(engine::Collider2D& other) override { TriggerExited.Raise(this, &other); }
  void OnCollisionEnter2D(const engine::Collision2D& c) override { ColliderEntered.Raise(this, c.collider); }
  void OnCollisionExit2D(const engine::Collision2D& c) override { ColliderExited.Raise(this, c.collider); }
};
ENGINE_COMPONENT(ColliderEventSystem, engine::Component)

// A "done" event that an animation on the object, or a subclass, raises with the object.
class ArbitraryEvent : public engine::Component {
 public:
  engine::Event<engine::SceneObject*> Done;
  void dispatchEvent() { Done.Raise(&sceneObject()); }
  static void Describe(engine::Fields<ArbitraryEvent>& f) { f.Method("dispatchEvent", &ArbitraryEvent::dispatchEvent); }
};
ENGINE_COMPONENT(ArbitraryEvent, engine::Component)

}  // namespace KivUtils::Events
