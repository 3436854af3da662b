#pragma once
// The keyboard sample: watches the four arrows, maps W, A, S, D onto them, lights an arrow while it is
// pressed and lists the last events.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "framework/input/keyboard_event_system.h"

class SampleKeyboard : public engine::Component {
 public:
  static constexpr std::size_t kShown = 6;
  // Up, down, left, right.
  std::vector<engine::Ref<engine::SpriteRenderer>> arrows;
  engine::Ref<engine::TextMesh> journal;
  engine::Color lit{1.0f, 0.75f, 0.1f, 1};
  engine::Color plain{1, 1, 1, 1};

  void Start() override;
  void LateUpdate() override;
  void OnKey(KivUtils::Events::KeyboardEventType type, engine::KeyCode key);
  const std::deque<std::string>& lastEvents() const { return last_; }

  static void Describe(engine::Fields<SampleKeyboard>& f) {
    f.Field("arrows", &SampleKeyboard::arrows).Field("journal", &SampleKeyboard::journal);
  }

 private:
  std::deque<std::string> last_;
};
ENGINE_COMPONENT(SampleKeyboard, engine::Component)
