/*
 * Start turns the stored key into two numbers, shows the card they select and plays the clip named
 * by the key. The end of that clip, the skip button and the back button then follow one order:
 * check that the press may be taken, block further ones through canClick, stop the sound, ask the
 * navigator for a scene. Both buttons are connected even when the key or the clip is bad, so the
 * scene can still be left.
 */
#include "product/shell/intro.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "framework/interface/navigation/navigator.h"
#include "product/shell/game_settings.h"

using KivUtils::Events::MouseEventType;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Sound::SoundManager;
using KivUtils::Visual::ObjectSequence;

void Intro::Start() {
  SoundManager::reset();
  soundManager = SoundManager::getInstance();
  const auto numbers = GameSettings::GetIntsFromString(GameSettings::Intro);
  if (numbers.size() < 2) {
    engine::Log::Error("Invalid 'intro' string format. Expected 'cXiY' where X and Y are integers.");
  } else {
    ShowCard(numbers[0], numbers[1]);
    introAudioClip = engine::Resources::Load<engine::AudioClip>("Sounds/Intros/" + GameSettings::Intro);
    if (introAudioClip) {
      soundClip = soundManager->addSound(introAudioClip, SoundManager::VOICE);
      playing_ = soundManager->Play(soundClip);
      // Without a playing sound no completion arrives, and the scene waits for a button.
      if (playing_) Listen(playing_, playing_->SoundComplete, &Intro::OnIntroSoundComplete);
    } else {
      engine::Log::Error("Failed to load audio clip from Resources.");
    }
  }
  KivUtils::Events::ListenToPointer(*this, skipButton.get(), &Intro::Skip);
  KivUtils::Events::ListenToPointer(*this, backButton.get(), &Intro::DoBack);
}

void Intro::ShowCard(int chapter, int game) {
  if (!introImageSequence) return;
  // The sequences clamp what lies outside their lists.
  introImageSequence->setCurrentChildIndex(chapter - 1);
  engine::SceneObject* shown = introImageSequence->CurrentChild();
  auto* cards = shown ? shown->GetComponent<ObjectSequence>() : nullptr;
  if (!cards) {
    engine::Log::Error("ObjectSequence component not found on _introImageSequence.CurrentChild.");
    return;
  }
  cards->setCurrentChildIndex(game - 1);
}

// A press while another scene is still coming is not taken (and may come again): the load it asks for
// would be refused and the opening would wait forever.
void Intro::Skip(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick || Navigator::getInstance()->isLoading()) return;
  DisableClick();
  StopAndCleanUpSounds();
  LoadGameLevel();
}

void Intro::DoBack(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick || Navigator::getInstance()->isLoading()) return;
  DisableClick();
  StopAndCleanUpSounds();
  LoadInterfaceLevel();
}

// The introduction heard to its end counts as a skip (once the navigator is free to take it).
void Intro::OnIntroSoundComplete(KivUtils::Sound::AudibleSound*) {
  if (!Navigator::getInstance()->isLoading()) return Skip(nullptr, MouseEventType::CLICK);
  // The component is passed as a parameter because the coroutine frame keeps its own copy; a
  // capture would live in the temporary lambda, gone when the routine resumes. Skip tests canClick
  // again, so a button pressed during the wait wins.
  StartRoutine([](Intro* self) -> engine::Routine {
    co_yield engine::wait::Until{[] { return !Navigator::getInstance()->isLoading(); }};
    self->Skip(nullptr, MouseEventType::CLICK);
  }(this));
}

void Intro::StopAndCleanUpSounds() {
  // The listener goes first, so that stopping the sound cannot lead back into
  // OnIntroSoundComplete.
  if (playing_) playing_->SoundComplete.RemoveOwner(this);
  if (SoundManager* m = SoundManager::current()) {
    m->StopAll();
    m->CleanUp();
  }
}

void Intro::LoadInterfaceLevel() { Navigator::getInstance()->LoadLevel("Interface"); }

void Intro::LoadGameLevel() { Navigator::getInstance()->LoadLevel(GameSettings::Game); }
