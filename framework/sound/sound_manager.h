#pragma once
// The single place through which short sounds are registered and played: named layers with their own
// volumes, one play of a clip at a time as an AudibleSound, and playlists. The manager is thrown away
// with the scene that hosted its sounds and made anew, with the stored volumes applied again.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "framework/sound/sound_layer.h"

#include "engine/audio/audio_source.h"

namespace KivUtils::Sound {

// The few things the sound classes need of the engine's audio, in one place.
struct AudioAccess {
  static std::string ClipName(const engine::AudioClip& clip);
  static float ClipLength(const engine::AudioClip& clip);
  static engine::AudioSource* AddSource(engine::SceneObject& target, const std::shared_ptr<engine::AudioClip>& clip,
                                        const std::shared_ptr<engine::AudioMixerGroup>& mixer, float volume);
  static void Play(engine::AudioSource& s);
  static void Pause(engine::AudioSource& s);
  static void Stop(engine::AudioSource& s);
  static bool IsPlaying(const engine::AudioSource& s);
  static bool Loop(const engine::AudioSource& s);
  static void SetLoop(engine::AudioSource& s, bool on);
  static float Volume(const engine::AudioSource& s);
  static void SetVolume(engine::AudioSource& s, float v);
  static float Position(const engine::AudioSource& s);
  static void SetPosition(engine::AudioSource& s, float seconds);
  static void Destroy(engine::AudioSource& s);
};

class SoundManagerEventProccessor;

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

// Clips played one after another; reports each step and the end.
class SoundPlaylist : public std::enable_shared_from_this<SoundPlaylist> {
 public:
  using Delegate = engine::Event<SoundPlaylist*>;
  SoundPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds, engine::SceneObject* playOn);
  ~SoundPlaylist();

  void Play();
  void PlayNext();
  void stopAndGoto(int soundIndexInPlaylist);
  void StopCurrent();
  void Stop();
  void PausePlaylist(bool pauseCurrent);
  void UnPausePlayList(bool unPauseCurrentSound);
  bool isPlaying() const { return isPlaying_; }
  int currentSoundIndex() const { return currentSoundIndex_; }
  float totalLength() const;
  const std::vector<std::shared_ptr<SoundClip>>& sounds() const { return sounds_; }
  const std::shared_ptr<AudibleSound>& currentSound() const { return current_; }
  Delegate PlaylistComplete;
  Delegate PlaylistJump;

 private:
  void OnStep(AudibleSound* finished);
  void Unhook();
  std::vector<std::shared_ptr<SoundClip>> sounds_;
  engine::Ref<engine::SceneObject> playOn_;
  engine::Ref<SoundManagerEventProccessor> processor_;
  int currentSoundIndex_ = 0;
  std::shared_ptr<AudibleSound> current_;
  engine::Event<AudibleSound*>::Token stepToken_ = 0;
  bool isPlaying_ = false;
};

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

// Runs the routines of the sounds played on its object; when it goes (with its scene), the manager is
// discarded.
class SoundManagerEventProccessor : public engine::Component {
 public:
  void OnDestroy() override;
};
ENGINE_COMPONENT(SoundManagerEventProccessor, engine::Component)

}  // namespace KivUtils::Sound
