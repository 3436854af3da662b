/*
 * Start connects the two buttons first, then turns pointer capture on again and plays the clip
 * chosen by the numbers in the stored scene name. Its early returns on a bad name or a missing
 * clip therefore cost only the sound, and the buttons stay connected. Replay and Continue share
 * canClick, so whichever is taken first shuts out the other.
 */
#include "product/shell/outro.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/navigation/navigator.h"
#include "product/shell/game_settings.h"

using KivUtils::Events::MouseEventProccessor;
using KivUtils::Events::MouseEventType;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Sound::SoundManager;

void Outro::Start() {
  KivUtils::Events::ListenToPointer(*this, continuaButton.get(), &Outro::Continue);
  KivUtils::Events::ListenToPointer(*this, replayButton.get(), &Outro::Replay);
  // The game's end turned capture off so that no late tap reached it.
  MouseEventProccessor::Instance()->setCaptureEvents(true);
  SoundManager::reset();
  soundManager = SoundManager::getInstance();
  const auto numbers = GameSettings::GetIntsFromString(GameSettings::Game);
  if (numbers.size() < 2) {
    engine::Log::Error("Invalid 'outro' string format. Expected 'cXoY' where X and Y are integers.");
    return;
  }
  // The clip's name is rebuilt from the two numbers: "cap2game3" gives "Sounds/Outros/c2o3".
  outroAudioClip = engine::Resources::Load<engine::AudioClip>("Sounds/Outros/c" + std::to_string(numbers[0]) + "o" +
                                                              std::to_string(numbers[1]));
  if (!outroAudioClip) {
    engine::Log::Error("Failed to load audio clip from Resources.");
    return;
  }
  soundClip = soundManager->addSound(outroAudioClip, SoundManager::VOICE);
  soundManager->Play(soundClip);
}

void Outro::Replay(engine::SceneObject*, MouseEventType type) {
  // The loading test stands before canClick is cleared, so a press refused during a load leaves
  // both buttons usable for a later one.
  if (type != MouseEventType::CLICK || !canClick || Navigator::getInstance()->isLoading()) return;
  canClick = false;
  Navigator::getInstance()->LoadLevel(GameSettings::Game);
}

void Outro::Continue(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick || Navigator::getInstance()->isLoading()) return;
  canClick = false;
  // A game started from a chapter goes on in its chapter; one started from a menu button, on the menu.
  if (!ActionList::ContinueAfterGame(GameSettings::Game)) Navigator::getInstance()->LoadLevel("Interface");
}
