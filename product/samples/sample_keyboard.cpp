/*
 * Registers the keys with the shared keyboard event system, logs their events newest first and
 * polls the arrows' state to colour the sprites. Events feed the journal and polling feeds the
 * colours, so neither depends on the other.
 */
#include "product/samples/sample_keyboard.h"

using engine::KeyCode;
using KivUtils::Events::KeyboardEventSystem;
using KivUtils::Events::KeyboardEventType;

namespace {
// The index ties three lists together: entry 0 is UpArrow here, W in kLetters and the first sprite
// in arrows. Reorder them together.
constexpr KeyCode kArrows[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow};
constexpr KeyCode kLetters[] = {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D};
}  // namespace

void SampleKeyboard::Start() {
  KeyboardEventSystem* keys = KeyboardEventSystem::getInstance();
  keys->addKey(std::vector<KeyCode>(std::begin(kArrows), std::end(kArrows)));
  for (std::size_t i = 0; i < 4; ++i) keys->addMap(kLetters[i], kArrows[i]);
  Listen(*keys, keys->KeyBoardEvent, &SampleKeyboard::OnKey);
}

void SampleKeyboard::OnKey(KeyboardEventType type, KeyCode key) {
  // Held keys repeat every frame: the list shows the changes.
  if (type == KeyboardEventType::PRESSED) return;
  last_.push_front(std::string(KivUtils::Events::KeyboardEventTypeName(type)) + " " + engine::KeyName(key));
  while (last_.size() > kShown) last_.pop_back();
  if (!journal) return;
  std::string text;
  for (const auto& line : last_) text += (text.empty() ? "" : "\n") + line;
  journal->text = text;
}

void SampleKeyboard::LateUpdate() {
  KeyboardEventSystem* keys = KeyboardEventSystem::getInstance();
  // Stops at the shorter of the two lists, so fewer than four sprites will do.
  for (std::size_t i = 0; i < 4 && i < arrows.size(); ++i)
    if (arrows[i]) arrows[i]->color = keys->isPressed(kArrows[i]) ? lit : plain;
}
