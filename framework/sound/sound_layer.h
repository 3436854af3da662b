#pragma once
// Sounds grouped into named layers with one volume each; clips registered with the sound manager.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {
class AudioClip;
}

namespace KivUtils::Sound {

class SoundLayer;
class SoundManager;

// An audio clip registered with the sound manager: its layer and its volume relative to the layer.
class SoundClip : public std::enable_shared_from_this<SoundClip> {
 public:
  explicit SoundClip(std::shared_ptr<engine::AudioClip> clip);
  const std::shared_ptr<engine::AudioClip>& Clip() const { return clip_; }
  std::string Name() const;
  float Length() const;
  // The layer the clip is registered on; none when it has none or its layer is gone.
  std::shared_ptr<SoundLayer> ParentLayer() const { return layer_.lock(); }
  // True when the clip was registered on a layer that no longer exists (its manager was discarded).
  bool layerGone() const { return hadLayer_ && layer_.expired(); }
  // Moves the clip to another layer (out of the old layer's list, into the new one's).
  void SetParentLayer(std::shared_ptr<SoundLayer> layer);
  float RelativeVolume() const { return relativeVolume_; }
  void SetRelativeVolume(float v);
  // Plays on the current manager's default player; none when the clip has no layer.
  std::shared_ptr<class AudibleSound> Play();
  std::string ToString() const { return Name(); }

 private:
  std::shared_ptr<engine::AudioClip> clip_;
  // Weak: the layer owns its clips, the clip only points back.
  std::weak_ptr<SoundLayer> layer_;
  bool hadLayer_ = false;
  float relativeVolume_ = 1;
};

using VolumeChanged = engine::Event<float>;

class SoundLayer : public std::enable_shared_from_this<SoundLayer> {
 public:
  explicit SoundLayer(std::string name, const std::vector<std::shared_ptr<SoundClip>>& clips = {});
  const std::string& Name() const { return name_; }
  float Volume() const { return volume_; }
  // Stores the value clamped into 0..1 and raises VolumeChangedEvent with it (even when unchanged).
  void SetVolume(float v);
  // True when the current sound manager manages this layer (asking may create a manager).
  bool isActive();
  void addSound(const std::shared_ptr<SoundClip>& sound);
  std::vector<std::shared_ptr<SoundClip>> getSoundList() const;
  std::shared_ptr<SoundClip> getSoundByName(const std::string& name) const;
  bool hasSound(const std::shared_ptr<SoundClip>& sound) const;
  bool hasSound(const std::string& name) const;
  VolumeChanged VolumeChangedEvent;

 private:
  friend class SoundClip;
  void Remove(const SoundClip* sound);
  std::string name_;
  float volume_ = 1;
  // The layer owns its clips (they may be shared with whoever registered them too).
  std::vector<std::shared_ptr<SoundClip>> sounds_;
};

}  // namespace KivUtils::Sound
