#include "framework/sound/sound_layer.h"

#include <algorithm>
#include <cmath>

#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

SoundClip::SoundClip(std::shared_ptr<engine::AudioClip> clip) : clip_(std::move(clip)) {}

std::string SoundClip::Name() const { return clip_ ? AudioAccess::ClipName(*clip_) : std::string(); }
float SoundClip::Length() const { return clip_ ? AudioAccess::ClipLength(*clip_) : 0.0f; }

void SoundClip::SetRelativeVolume(float v) { relativeVolume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void SoundClip::SetParentLayer(std::shared_ptr<SoundLayer> layer) {
  std::shared_ptr<SoundLayer> old = layer_.lock();
  if (layer == old && (layer || !hadLayer_)) return;
  // The old layer may hold the last reference to this clip.
  std::shared_ptr<SoundClip> keep = weak_from_this().lock();
  if (old) old->Remove(this);
  if (layer && keep && !layer->hasSound(keep)) layer->sounds_.push_back(keep);
  layer_ = layer;
  hadLayer_ = layer != nullptr;
}

std::shared_ptr<AudibleSound> SoundClip::Play() {
  std::shared_ptr<SoundLayer> layer = ParentLayer();
  // A clip whose layer went with its manager goes on to the manager, which says why it cannot play.
  if (!layer && !layerGone()) return nullptr;
  if (layer && !layer->hasSound(shared_from_this())) layer->addSound(shared_from_this());
  SoundManager* m = SoundManager::getInstance();
  return m->Play(shared_from_this(), m->defaultPlayerObject(), false);
}

SoundLayer::SoundLayer(std::string name, const std::vector<std::shared_ptr<SoundClip>>& clips) : name_(std::move(name)) {
  for (const auto& c : clips)
    if (c) sounds_.push_back(c);
}

void SoundLayer::SetVolume(float v) {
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
