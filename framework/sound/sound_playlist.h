/*
 * Keeps the clip list, the index of the current clip and the sound playing it, and exposes the
 * controls that move between them. Instances have to be held by a shared_ptr, since both the
 * completion hook and OnStep ask for one.
 */
#pragma once
// Clips played one after another on one scene object, reporting each step and the end.
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/sound/audible_sound.h"
#include "framework/sound/sound_clip.h"
#include "framework/sound/sound_manager_event_proccessor.h"

namespace engine {
class SceneObject;
}

namespace KivUtils::Sound {

// Clips played one after another; reports each step and the end.
class SoundPlaylist : public std::enable_shared_from_this<SoundPlaylist> {
 public:
  using Delegate = engine::Event<SoundPlaylist*>;
  SoundPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds, engine::SceneObject* playOn);
  ~SoundPlaylist();

  void Play();
  // Plays the clip at the current index without advancing it; OnStep does the advancing
  // beforehand.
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
  // Raised after the next clip has been started, so handlers already see the new index and sound.
  Delegate PlaylistJump;

 private:
  void OnStep(AudibleSound* finished);
  void Unhook();
  std::vector<std::shared_ptr<SoundClip>> sounds_;
  engine::Ref<engine::SceneObject> playOn_;
  engine::Ref<SoundManagerEventProccessor> processor_;
  int currentSoundIndex_ = 0;
  std::shared_ptr<AudibleSound> current_;
  // Identifies the hook on current_; 0 means that nothing is hooked.
  engine::Event<AudibleSound*>::Token stepToken_ = 0;
  bool isPlaying_ = false;
};

}  // namespace KivUtils::Sound
