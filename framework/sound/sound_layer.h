#pragma once
// Sounds grouped into named layers with one volume each; a layer owns its clips.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "framework/sound/sound_clip.h"

namespace KivUtils::Sound {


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
