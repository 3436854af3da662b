/*
 * Keeps a named list of clips and one volume for them. Clip and layer point at each other, so
 * adding goes through SoundClip::SetParentLayer, which calls back into Remove on the old layer.
 */
#include "framework/sound/sound_layer.h"

#include <algorithm>
#include <cmath>

#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

SoundLayer::SoundLayer(std::string name, const std::vector<std::shared_ptr<SoundClip>>& clips) : name_(std::move(name)) {
  for (const auto& c : clips)
    if (c) sounds_.push_back(c);
}

void SoundLayer::SetVolume(float v) {
  // NaN needs its own case because clamp would let it through; 1.4 becomes 1 and NaN becomes 0.
  volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  VolumeChangedEvent.Raise(volume_);
}

bool SoundLayer::isActive() {
  for (const auto& l : SoundManager::getInstance()->getLayers())
    if (l.get() == this) return true;
  return false;
}

void SoundLayer::addSound(const std::shared_ptr<SoundClip>& sound) {
  if (!sound) return;
  // Listed before the parent is set, so SetParentLayer finds the clip here and does not list it
  // again. The layer must be held by a shared_ptr for shared_from_this to work.
  sounds_.push_back(sound);
  sound->SetParentLayer(shared_from_this());
}

std::vector<std::shared_ptr<SoundClip>> SoundLayer::getSoundList() const { return sounds_; }

std::shared_ptr<SoundClip> SoundLayer::getSoundByName(const std::string& name) const {
  for (const auto& s : sounds_)
    if (s->Clip() && s->Name() == name) return s;
  return nullptr;
}

bool SoundLayer::hasSound(const std::shared_ptr<SoundClip>& sound) const {
  return sound && std::find(sounds_.begin(), sounds_.end(), sound) != sounds_.end();
}

bool SoundLayer::hasSound(const std::string& name) const {
  auto s = getSoundByName(name);
  return s && hasSound(s);
}

void SoundLayer::Remove(const SoundClip* sound) {
  std::erase_if(sounds_, [sound](const std::shared_ptr<SoundClip>& s) { return s.get() == sound; });
}

}  // namespace KivUtils::Sound
