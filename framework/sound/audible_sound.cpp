#include "framework/sound/audible_sound.h"

#include <algorithm>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_manager_event_proccessor.h"

namespace KivUtils::Sound {


std::shared_ptr<AudibleSound> AudibleSound::Create(std::shared_ptr<SoundClip> clip, engine::SceneObject* target) {
  std::shared_ptr<AudibleSound> s(new AudibleSound());
  s->sound_ = std::move(clip);
  s->Construct(target);
  return s;
}

AudibleSound::~AudibleSound() { Unsubscribe(); }

void AudibleSound::Construct(engine::SceneObject* target) {
  updateVolume_ = true;
  target_ = engine::Ref<engine::SceneObject>(target);
  try {
    if (!target_) throw engine::ArgumentNullException("target");
    processor_ = engine::Ref<SoundManagerEventProccessor>(target_->GetComponent<SoundManagerEventProccessor>());
    Subscribe();
    if (!processor_) processor_ = engine::Ref<SoundManagerEventProccessor>(target_->AddComponent<SoundManagerEventProccessor>());
    if (!processor_) throw engine::InvalidOperationException("no processor");
    constructed_ = true;
    Play();
  } catch (const std::exception&) {
    engine::Log::Warning("Sound contruction failed!");
  }
}

engine::AudioSource* AudibleSound::source() const { return source_.get(); }

void AudibleSound::Subscribe() {
  if (volumeToken_ || !sound_ || !sound_->ParentLayer()) return;
  subscribedLayer_ = sound_->ParentLayer();
  if (!subscribedLayer_) return;
  std::weak_ptr<AudibleSound> weak = weak_from_this();
  volumeToken_ = subscribedLayer_->VolumeChangedEvent.Add([weak](float v) {
    if (auto self = weak.lock()) self->OnLayerVolume(v);
  });
}

void AudibleSound::Unsubscribe() {
  if (volumeToken_ && subscribedLayer_) subscribedLayer_->VolumeChangedEvent.Remove(volumeToken_);
  volumeToken_ = 0;
  subscribedLayer_.reset();
}

void AudibleSound::SetUpdateVolumeFromLayer(bool on) {
  updateVolume_ = on;
  if (on) Subscribe();
  else Unsubscribe();
}

void AudibleSound::OnLayerVolume(float volume) {
  if (engine::AudioSource* s = source()) {
    s->SetVolume(sound_->RelativeVolume() * volume);
    return;
  }
  auto keep = shared_from_this();
  Unsubscribe();
  if (SoundManager* m = SoundManager::current()) m->Unlisted(this);
}

void AudibleSound::Play() {
  if (!processor_ || !constructed_) {
    engine::Log::Warning("Dew to construcor failure sound cannot play!");
    return;
  }
  SoundManager::getInstance()->Listed(shared_from_this());
  if (!source()) {
    const std::shared_ptr<SoundLayer> layer = sound_->ParentLayer();
    const float volume = sound_->RelativeVolume() * (layer ? layer->Volume() : 1.0f);
    if (!target_) return;
    if (auto* s = target_->AddComponent<engine::AudioSource>()) {
      s->SetClip(sound_->Clip());
      if (SoundManager::mixer()) s->SetOutputAudioMixerGroup(SoundManager::mixer());
      s->SetVolume(volume);
      source_ = engine::Ref<engine::AudioSource>(s);
    }
  }
  // A paused source goes on from where it stopped; otherwise it plays from its position.
  if (engine::AudioSource* s = source()) {
    if (s->isPaused()) s->UnPause();
    else s->Play();
  }
  StartCompletion();
}

void AudibleSound::StartCompletion() {
  // One completion per play: a routine still waiting from an earlier play is replaced, not doubled.
  if (completionStarted_ && processor_) processor_->StopRoutine(completion_);
  if (!processor_) return;
  engine::AudioSource* s = source();
  const float remaining = std::max(0.0f, Length() - (s ? s->time() : 0.0f));
  completion_ = processor_->StartRoutine(Completion(shared_from_this(), remaining));
  completionStarted_ = true;
}

// The routine holds the sound: a playing sound lives until it completes, is stopped (the routine is
// stopped with it) or its target goes (the routine goes with the processor), even when the manager
// that made it was discarded in between.
engine::Routine AudibleSound::Completion(std::shared_ptr<AudibleSound> self, float wait) {
  co_yield engine::wait::Seconds{wait};
  engine::AudioSource* s = self->source();
  if (s && s->loop()) {
    // A looping sound never completes; it is kept while its source loops.
    for (s = self->source(); s && s->loop() && s->isPlaying(); s = self->source())
      co_yield engine::wait::NextFrame{};
    co_return;
  }
  if (SoundManager* m = SoundManager::current()) m->Unlisted(self.get());
  self->SoundComplete.Raise(self.get());
}

void AudibleSound::Pause(bool removeFromPlaying) {
  engine::AudioSource* s = source();
  if (!s) return;
  s->Pause();
  if (removeFromPlaying)
    if (SoundManager* m = SoundManager::current()) m->Unlisted(this);
  if (completionStarted_ && processor_) processor_->StopRoutine(completion_);
}

void AudibleSound::Stop() {
  // Stopping the routine is harmless when its processor is already gone.
  if (completionStarted_ && processor_) processor_->StopRoutine(completion_);
  auto keep = shared_from_this();
  if (SoundManager* m = SoundManager::current()) m->Unlisted(this);
  if (engine::AudioSource* s = source()) s->Stop();
}

void AudibleSound::CleanUp() {
  if (engine::AudioSource* s = source()) engine::Destroy(s);
  source_.reset();
}

bool AudibleSound::loop() const {
  engine::AudioSource* s = source();
  return s && s->loop();
}

void AudibleSound::setLoop(bool on) {
  engine::AudioSource* s = source();
  if (!s) {
    engine::Log::Error("Cannot set loop, source does not yet exist. (Call play first)");
    return;
  }
  s->SetLoop(on);
}

float AudibleSound::ActualVolume() const {
  engine::AudioSource* s = source();
  return s ? s->volume() : 0.0f;
}

void AudibleSound::SetActualVolume(float v) {
  if (engine::AudioSource* s = source()) s->SetVolume(v);
}

float AudibleSound::Position() const {
  engine::AudioSource* s = source();
  return s ? s->time() : 0.0f;
}

void AudibleSound::SetPosition(float seconds) {
  seconds = std::min(seconds, Length());
  if (engine::AudioSource* s = source()) s->SetTime(seconds);
  // Only a playing sound gets a new timer: a paused one would otherwise complete in silence. A paused
  // sound gets its timer, from the new place, at its next Play().
  if (completionStarted_ && isPlaying()) StartCompletion();
}

bool AudibleSound::isPlaying() const {
  engine::AudioSource* s = source();
  return s && s->isPlaying();
}

}  // namespace KivUtils::Sound
