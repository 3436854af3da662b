#include "framework/sound/screen_guide.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

void ScreenGuide::Describe(engine::Fields<ScreenGuide>& f) {
  f.Field("line", &ScreenGuide::line)
      .Field("idleSeconds", &ScreenGuide::idleSeconds)
      .Field("repeats", &ScreenGuide::repeats)
      .Field("afterOtherVoices", &ScreenGuide::afterOtherVoices)
      .Field("duckOthers", &ScreenGuide::duckOthers);
}

bool ScreenGuide::speaking() const { return saying_ && saying_->isPlaying(); }

bool ScreenGuide::OthersSpeaking() const {
  // Asking must not make a manager: a scene that has played nothing yet has nothing speaking.
  SoundManager* manager = SoundManager::current();
  if (!manager) return false;
  for (const auto& s : manager->getAudibleSoundsByLayer(SoundManager::VOICE))
    if (s != saying_ && s->isPlaying()) return true;
  return false;
}

void ScreenGuide::Say() {
  ++timesSaid_;
  if (!line) return;
  // The manager may have been made anew since the last time (a scene resets it when it starts).
  SoundManager* manager = SoundManager::getInstance();
  auto voice = manager->getLayerByName(SoundManager::VOICE);
  std::shared_ptr<SoundClip> clip = voice ? voice->getSoundByName(line->name) : nullptr;
  if (!clip) clip = manager->addSound(line, SoundManager::VOICE);
  if (saying_) saying_->Stop();
  saying_ = manager->Play(clip);
  if (saying_) Duck();
}

void ScreenGuide::Duck() {
  Unduck();
  if (!(duckOthers < 1) || !(duckOthers >= 0)) return;
  SoundManager* manager = SoundManager::current();
  if (!manager) return;
  for (const auto& s : manager->getAudibleSoundsByLayer(SoundManager::VOICE)) {
    if (s == saying_ || !s->isPlaying()) continue;
    const float v = s->ActualVolume();
    s->SetActualVolume(v * duckOthers);
    ducked_.push_back({s, v, s->ActualVolume()});
  }
}

void ScreenGuide::Unduck() {
  for (const Ducked& d : ducked_)
    if (auto s = d.sound.lock(); s && s->ActualVolume() == d.ducked) s->SetActualVolume(d.volume);
  ducked_.clear();
}

void ScreenGuide::OnDestroy() { Unduck(); }

void ScreenGuide::Update() {
  const bool tapped = engine::Input::GetMouseButtonDown(0) || engine::Input::anyKeyDown();
  // The line has ended: what it played softer is as loud as before.
  if (!ducked_.empty() && !speaking()) Unduck();
  if (tapped) {
    // A child who acts before the first line has started needs no arrival line; reminders follow.
    arrived_ = true;
    idle_ = 0;
    repeatsSinceTap_ = 0;
    if (speaking()) saying_->Stop();
    saying_.reset();
    Unduck();
    return;
  }
  // Nothing is said into a scene change, a dialog or an overlay: the child cannot act on the screen then.
  auto* navigator = KivUtils::Interface::Navigation::Navigator::getInstance();
  if (navigator && navigator->isLoading()) return;
  using KivUtils::Events::MouseEventProccessor;
  if (MouseEventProccessor::HasInstance() && !MouseEventProccessor::Instance()->captureEvents()) return;

  const bool others = OthersSpeaking();
  if (!arrived_) {
    if (afterOtherVoices && others) return;
    arrived_ = true;
    Say();
    return;
  }
  if (speaking() || others || repeatsSinceTap_ >= repeats) return;
  idle_ += engine::Time::deltaTime();
  if (idle_ < idleSeconds) return;
  idle_ = 0;
  ++repeatsSinceTap_;
  Say();
}

}  // namespace KivUtils::Sound
