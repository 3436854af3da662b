#include "framework/sound/name_sayer.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "framework/data/settings_factory.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;

void NameSayer::Describe(engine::Fields<NameSayer>& f) {
  f.Method("OnPointerEnter", &NameSayer::OnPointerEnter).Method("OnPointerExit", &NameSayer::OnPointerExit);
}

void NameSayer::Start() {
  SoundManager* manager = SoundManager::getInstance();
  if (auto* settings = KivUtils::Data::SettingsFactory::Settings())
    if (auto layer = manager->getLayerByName(SoundManager::VOICE)) layer->SetVolume(settings->voiceVolume());
  // A sprite object hears the pointer through its event component; ENTER and EXIT need move events.
  if (sceneObject().GetComponent<engine::Collider2D>()) {
    auto* events = sceneObject().GetOrAddComponent<MouseEventSystem>();
    events->MouseEvent.Add(this, &NameSayer::HandleMouseEvent);
    events_ = engine::Ref<MouseEventSystem>(events);
    if (auto* p = KivUtils::Events::MouseEventProccessor::Instance()) p->captureMouseMouveEvents = true;
  }
}

void NameSayer::OnDestroy() {
  if (events_) events_->MouseEvent.Remove(this, &NameSayer::HandleMouseEvent);
}

void NameSayer::HandleMouseEvent(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::ENTER) OnPointerEnter();
  else if (type == MouseEventType::EXIT) OnPointerExit();
}

void NameSayer::OnPointerEnter() {
  // An unregistered name says nothing; the manager logs why.
  SoundManager* manager = SoundManager::getInstance();
  auto layer = manager->getLayerByName(SoundManager::VOICE);
  std::shared_ptr<SoundClip> clip = layer ? layer->getSoundByName(sceneObject().name()) : nullptr;
  // Entering again while still speaking starts the name over, never a second voice beside it.
  if (playingSound_) playingSound_->Stop();
  playingSound_ = manager->Play(clip);
}

void NameSayer::OnPointerExit() {
  if (!playingSound_) return;
  playingSound_->Stop();
  playingSound_.reset();
}

}  // namespace KivUtils::Sound
