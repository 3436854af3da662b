#pragma once
// The single place through which short sounds are registered and played: named layers with their own
// volumes, one play of a clip at a time as an AudibleSound, and playlists. The manager is thrown away
// with the scene that hosted its sounds and made anew, with the stored volumes applied again.
// Including this header is enough to use every sound class.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "framework/sound/audible_sound.h"
#include "framework/sound/sound_clip.h"
#include "framework/sound/sound_layer.h"
#include "framework/sound/sound_manager_event_proccessor.h"
#include "framework/sound/sound_playlist.h"

namespace KivUtils::Sound {

class SoundManager {
 public:
  static constexpr const char* BACKGROUND = "BACKGROUND";
  static constexpr const char* VOICE = "VOICE";
  static constexpr const char* SFX = "SFX";
  static constexpr int MaxAudioSourceThershold = 200;

  using SoundManagerCreated = engine::Event<SoundManager*>;
  static SoundManager* getInstance();
  // Forgets the current manager; nothing is stopped.
  static void reset();
  static void setMixer(std::shared_ptr<engine::AudioMixerGroup> mixer);
  static const std::shared_ptr<engine::AudioMixerGroup>& mixer();
  static SoundManagerCreated& OnSoundManagerCreated();
  // The current manager without making one.
  static SoundManager* current();

  engine::SceneObject* defaultPlayerObject() const { return defaultPlayer_.get(); }
  std::shared_ptr<SoundLayer> addLayer(const std::string& name);
  std::shared_ptr<SoundLayer> addLayer(std::shared_ptr<SoundLayer> layer);
  std::vector<std::shared_ptr<SoundLayer>> getLayers() const { return layers_; }
  std::shared_ptr<SoundLayer> getLayerByName(const std::string& name) const;
  const std::shared_ptr<SoundLayer>& defaultLayer() const { return defaultLayer_; }

  std::shared_ptr<SoundClip> addSound(std::shared_ptr<engine::AudioClip> clip);
  std::shared_ptr<SoundClip> addSound(std::shared_ptr<engine::AudioClip> clip, const std::string& layerName);
  std::shared_ptr<SoundClip> addSound(std::shared_ptr<engine::AudioClip> clip, const std::shared_ptr<SoundLayer>& layer);
  std::vector<std::shared_ptr<SoundClip>> addSounds(const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
  std::vector<std::shared_ptr<SoundClip>> addSounds(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                                    const std::string& layerName);
  std::vector<std::shared_ptr<SoundClip>> addSounds(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                                    const std::shared_ptr<SoundLayer>& layer);

  std::shared_ptr<AudibleSound> Play(const std::shared_ptr<SoundClip>& sound);
  std::shared_ptr<AudibleSound> Play(const std::shared_ptr<SoundClip>& sound, engine::SceneObject* playOn, bool tryToReUse);
  // A routine that the caller starts on a component of its choice.
  engine::Routine PlayWithDelay(std::shared_ptr<SoundClip> sound, engine::SceneObject* playOn, float delayInSeconds);
  engine::Routine PlayWithDelay(std::shared_ptr<SoundClip> sound, float delayInSeconds);
  std::shared_ptr<SoundPlaylist> createPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds);
  std::shared_ptr<SoundPlaylist> createPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds, engine::SceneObject* playOn);

  std::vector<std::shared_ptr<AudibleSound>> getAudibleSounds() const { return playing_; }
  std::vector<std::shared_ptr<AudibleSound>> getAudibleSoundByName(const std::string& name) const;
  std::vector<std::shared_ptr<AudibleSound>> getAudibleSoundsByLayer(const std::shared_ptr<SoundLayer>& layer) const;
  std::vector<std::shared_ptr<AudibleSound>> getAudibleSoundsByLayer(const std::string& layerName) const;
  const std::vector<std::shared_ptr<AudibleSound>>& persistentAudibleList() const { return persistent_; }
  void StopAll();
  bool IsPlaying(const std::shared_ptr<SoundClip>& soundClip) const;
  void CleanUp();
  static SoundManagerEventProccessor* getProcessor(engine::SceneObject& target);

  // Kept in step by the sounds themselves.
  void Listed(const std::shared_ptr<AudibleSound>& s);
  void Unlisted(const AudibleSound* s);

 private:
  SoundManager();
  std::vector<std::shared_ptr<SoundLayer>> layers_;
  std::shared_ptr<SoundLayer> defaultLayer_;
  std::vector<std::shared_ptr<AudibleSound>> playing_;
  std::vector<std::shared_ptr<AudibleSound>> persistent_;
  engine::Ref<engine::SceneObject> defaultPlayer_;
};

}  // namespace KivUtils::Sound
