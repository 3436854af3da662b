#pragma once
// An audio clip registered with the sound manager: its layer and its volume relative to the layer.
#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

namespace KivUtils::Sound {

class AudibleSound;
class SoundLayer;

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
  std::shared_ptr<AudibleSound> Play();
  std::string ToString() const { return Name(); }

 private:
  std::shared_ptr<engine::AudioClip> clip_;
  // Weak: the layer owns its clips, the clip only points back.
  std::weak_ptr<SoundLayer> layer_;
  bool hadLayer_ = false;
  float relativeVolume_ = 1;
};

}  // namespace KivUtils::Sound
