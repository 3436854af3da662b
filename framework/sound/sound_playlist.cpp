/*
 * Steps through a list of clips by waiting for each one to report its end. PlayNext starts the
 * clip at the current index and hooks its SoundComplete; OnStep moves the index on and calls
 * PlayNext again, until the last clip raises PlaylistComplete. The hook holds a weak reference, so
 * stepping works only while a shared_ptr owns the playlist.
 */
#include "framework/sound/sound_playlist.h"

#include "engine/core/exceptions.h"
#include "framework/sound/audible_sound.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_manager_event_proccessor.h"

namespace KivUtils::Sound {


SoundPlaylist::SoundPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds, engine::SceneObject* playOn)
    : sounds_(std::move(sounds)), playOn_(playOn) {
  if (playOn) processor_ = engine::Ref<SoundManagerEventProccessor>(SoundManager::getProcessor(*playOn));
}

SoundPlaylist::~SoundPlaylist() { Unhook(); }

float SoundPlaylist::totalLength() const {
  float total = 0;
  for (const auto& s : sounds_) total += s ? s->Length() : 0.0f;
  return total;
}

void SoundPlaylist::Unhook() {
  if (current_ && stepToken_) current_->SoundComplete.Remove(stepToken_);
  stepToken_ = 0;
}

void SoundPlaylist::Play() {
  currentSoundIndex_ = 0;
  isPlaying_ = true;
  PlayNext();
}

void SoundPlaylist::PlayNext() {
  isPlaying_ = true;
  // The old hook must go before current_ is replaced, because stepToken_ belongs to the old
  // sound's event.
  Unhook();
  if (currentSoundIndex_ < 0 || currentSoundIndex_ >= static_cast<int>(sounds_.size())) return;
  current_ = SoundManager::getInstance()->Play(sounds_[static_cast<size_t>(currentSoundIndex_)], playOn_.get(), false);
  if (!current_) return;
  std::weak_ptr<SoundPlaylist> weak = weak_from_this();
  stepToken_ = current_->SoundComplete.Add([weak](AudibleSound* s) {
    if (auto self = weak.lock()) self->OnStep(s);
  });
}

void SoundPlaylist::OnStep(AudibleSound*) {
  if (!isPlaying_) return;
  // Keeps the playlist alive if a handler drops the last outside reference during Raise.
  auto keep = shared_from_this();
  // With three clips, a completion at index 0 or 1 moves on, and one at index 2 ends the list.
  if (currentSoundIndex_ + 1 < static_cast<int>(sounds_.size())) {
    ++currentSoundIndex_;
    PlayNext();
    PlaylistJump.Raise(this);
  } else {
    isPlaying_ = false;
    PlaylistComplete.Raise(this);
  }
}

void SoundPlaylist::stopAndGoto(int i) {
  if (i >= static_cast<int>(sounds_.size()))
    throw engine::ArgumentOutOfRangeException(
        "", "Index " + std::to_string(i) + " is out of range. Max index is: " + std::to_string(static_cast<int>(sounds_.size()) - 1));
  StopCurrent();
  currentSoundIndex_ = i;
  PlayNext();
  PlaylistJump.Raise(this);
}

void SoundPlaylist::StopCurrent() {
  // Cleared before the sound is stopped, so that OnStep ignores a completion arriving from that
  // stop.
  isPlaying_ = false;
  if (current_) current_->Stop();
}

void SoundPlaylist::Stop() {
  isPlaying_ = false;
  if (current_) {
    Unhook();
    current_->Stop();
  }
}

void SoundPlaylist::PausePlaylist(bool pauseCurrent) {
  if (pauseCurrent && current_) current_->Pause(false);
  isPlaying_ = false;
}

void SoundPlaylist::UnPausePlayList(bool unPauseCurrentSound) {
  isPlaying_ = true;
  if (unPauseCurrentSound && current_) current_->Play();
}

}  // namespace KivUtils::Sound
