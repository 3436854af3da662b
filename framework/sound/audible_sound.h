#pragma once
// One play of a clip on a scene object: owns the audio source it made, follows its layer's volume and
// raises SoundComplete when the clip has played to its end.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/sound/sound_clip.h"
#include "framework/sound/sound_manager_event_proccessor.h"
#include "framework/sound/sound_layer.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace KivUtils::Sound {

// One play of a clip on a scene object. Completion is a timer in game time: the rest of the clip.
class AudibleSound : public std::enable_shared_from_this<AudibleSound> {
 public:
  using Delegate = engine::Event<AudibleSound*>;
  // Only the manager makes sounds; the new sound starts playing at once.
  static std::shared_ptr<AudibleSound> Create(std::shared_ptr<SoundClip> clip, engine::SceneObject* target);
  ~AudibleSound();

  void Play();
  void Pause(bool removeFromPlaying);
  void Stop();
  void CleanUp();
  bool loop() const;
  void setLoop(bool on);
  bool UpdateVolumeFromLayer() const { return updateVolume_; }
  void SetUpdateVolumeFromLayer(bool on);
  float ActualVolume() const;
  void SetActualVolume(float v);
  float Position() const;
  void SetPosition(float seconds);
  bool isPlaying() const;
  float Length() const { return sound_->Length(); }
  std::string Name() const { return sound_->Name(); }
  const std::shared_ptr<SoundClip>& Sound() const { return sound_; }
  engine::SceneObject* target() const { return target_.get(); }
  engine::AudioSource* source() const;
  Delegate SoundComplete;

 private:
  AudibleSound() = default;
  void Construct(engine::SceneObject* target);
  void OnLayerVolume(float volume);
  void Subscribe();
  void Unsubscribe();
  void StartCompletion();
  static engine::Routine Completion(std::shared_ptr<AudibleSound> self, float wait);

  std::shared_ptr<SoundClip> sound_;
  engine::Ref<engine::SceneObject> target_;
  engine::Ref<SoundManagerEventProccessor> processor_;
  engine::Ref<engine::AudioSource> source_;
  engine::RoutineHandle completion_;
  bool completionStarted_ = false;
  bool constructed_ = false;
  bool updateVolume_ = true;
  std::shared_ptr<SoundLayer> subscribedLayer_;
  engine::Event<float>::Token volumeToken_ = 0;
};

}  // namespace KivUtils::Sound
