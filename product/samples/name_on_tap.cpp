/*
 * Loads the clip named after the object at Start and plays it on each click, first stopping any
 * audible sound of the same name so that quick taps restart the word instead of overlapping it.
 */
#include "product/samples/name_on_tap.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "framework/sound/sound_manager.h"

using KivUtils::Sound::SoundManager;

void NameOnTap::Awake() { KivUtils::Events::ListenToPointer(*this, &sceneObject(), &NameOnTap::OnPointer); }

void NameOnTap::Start() {
  // An object named "Apple" looks for "Sounds/Names/Apple" by default. Without a clip, clip_ stays
  // null and taps do nothing.
  if (auto audio = engine::Resources::Load<engine::AudioClip>(clipFolder + "/" + sceneObject().name()))
    clip_ = SoundManager::getInstance()->addSound(audio, SoundManager::VOICE);
}

void NameOnTap::OnPointer(engine::SceneObject*, KivUtils::Events::MouseEventType type) {
  if (type != KivUtils::Events::MouseEventType::CLICK || !clip_) return;
  SoundManager* m = SoundManager::getInstance();
  for (const auto& s : m->getAudibleSoundByName(clip_->Name())) s->Stop();
  engine::Log::Info("Saying: " + clip_->Name());
  m->Play(clip_, &sceneObject(), false);
}
