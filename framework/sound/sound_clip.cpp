#include "framework/sound/sound_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "framework/sound/sound_layer.h"
#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

SoundClip::SoundClip(std::shared_ptr<engine::AudioClip> clip) : clip_(std::move(clip)) {}

std::string SoundClip::Name() const { return clip_ ? clip_->name : std::string(); }
float SoundClip::Length() const { return clip_ ? clip_->length() : 0.0f; }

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

}  // namespace KivUtils::Sound
