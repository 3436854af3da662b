#pragma once
// Helpers shared by the physics tests: objects with colliders, and a component that records what it is told.
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"

namespace physics_test {

using namespace engine;

// Writes "enter:Other", "exit:Other", "hit:Other", "unhit:Other" for each notification it receives.
class Recorder : public Component {
 public:
  std::vector<std::string> events;
  // Also told of every event (outlives the recorder when its object is destroyed).
  std::vector<std::string>* copy = nullptr;
  std::function<void(Collider2D&)> onTriggerEnter;
  void OnTriggerEnter2D(Collider2D& other) override {
    events.push_back("enter:" + other.sceneObject().name());
    if (copy) copy->push_back(events.back());
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit2D(Collider2D& other) override { events.push_back("exit:" + other.sceneObject().name()); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    events.push_back("hit:" + c.sceneObject()->name());
    lastCollision = c;
  }
  void OnCollisionExit2D(const Collision2D& c) override { events.push_back("unhit:" + c.sceneObject()->name()); }
  Collision2D lastCollision;
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
};

inline SceneObject* Box(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetPosition({pos, 0});
  auto* c = o->AddComponent<BoxCollider2D>();
  c->SetSize(size);
  c->SetTrigger(trigger);
  return o;
}

inline SceneObject* Circle(const std::string& name, Vec2 pos, float radius, bool trigger = false) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetPosition({pos, 0});
  auto* c = o->AddComponent<CircleCollider2D>();
  c->SetRadius(radius);
  c->SetTrigger(trigger);
  return o;
}

inline std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
  std::vector<std::string> out;
  for (auto* c : cs) out.push_back(c->sceneObject().name());
  return out;
}

}  // namespace physics_test
