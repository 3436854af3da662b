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
  if (layer == layer_) return;
  if (layer_) layer_->Remove(this);
  if (layer && !layer->hasSound(shared_from_this())) layer->sounds_.push_back(weak_from_this());
  layer_ = std::move(layer);
}

std::shared_ptr<AudibleSound> SoundClip::Play() {
  if (!layer_) return nullptr;
  if (!layer_->hasSound(shared_from_this())) layer_->addSound(shared_from_this());
  SoundManager* m = SoundManager::getInstance();
  return m->Play(shared_from_this(), m->defaultPlayerObject(), false);
}

SoundLayer::SoundLayer(std::string name, const std::vector<std::shared_ptr<SoundClip>>& clips) : name_(std::move(name)) {
  for (const auto& c : clips) sounds_.push_back(c);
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

std::vector<std::shared_ptr<SoundClip>> SoundLayer::getSoundList() const {
  std::vector<std::shared_ptr<SoundClip>> out;
  for (const auto& w : sounds_)
    if (auto s = w.lock()) out.push_back(std::move(s));
  return out;
}

std::shared_ptr<SoundClip> SoundLayer::getSoundByName(const std::string& name) const {
  for (const auto& w : sounds_)
    if (auto s = w.lock(); s && s->Clip() && s->Name() == name) return s;
  return nullptr;
}

bool SoundLayer::hasSound(const std::shared_ptr<SoundClip>& sound) const {
  return std::any_of(sounds_.begin(), sounds_.end(), [&](const auto& w) { return w.lock() == sound; });
}

bool SoundLayer::hasSound(const std::string& name) const {
  auto s = getSoundByName(name);
  return s && hasSound(s);
}

void SoundLayer::Remove(const SoundClip* sound) {
  std::erase_if(sounds_, [sound](const auto& w) {
    auto s = w.lock();
    return !s || s.get() == sound;
  });
}

}  // namespace KivUtils::Sound
