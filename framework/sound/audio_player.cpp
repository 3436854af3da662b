/*
 * Runs one song screen around a single current sound, sound_, which is empty whenever nothing is
 * playing or paused. Start loads and registers the clip, connects the controls and calls Play,
 * which either resumes the current sound or asks the sound manager for a new one. Stop and the
 * completion event both empty sound_ through Forget, and Update then puts the bar and buttons back
 * to their idle state. The pause button's visibility also serves as the record of whether the song
 * should be running, which seeking relies on.
 */
#include "framework/sound/audio_player.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;

namespace {
// The constant exists so that the registration runs during static initialization; the registered
// callback puts the chapter back to 1.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.AudioPlayer", [] { AudioPlayer::globalIndex = 1; });
  return true;
}();

// Full volume stands in when there is no settings object.
float StoredVolume() {
  auto* settings = KivUtils::Data::SettingsFactory::Settings();
  return settings ? settings->MovieVolume() : 1.0f;
}
}  // namespace

void AudioPlayer::Describe(engine::Fields<AudioPlayer>& f) {
  f.Field("backButton", &AudioPlayer::backButton)
      .Field("image", &AudioPlayer::image)
      .Field("playButton", &AudioPlayer::playButton)
      .Field("pauseButton", &AudioPlayer::pauseButton)
      .Field("stopButton", &AudioPlayer::stopButton)
      .Field("seekBar", &AudioPlayer::seekBar)
      .Field("volume", &AudioPlayer::volume)
      .Method("Play", &AudioPlayer::Play)
      .Method("Pause", &AudioPlayer::Pause)
      .Method("Stop", &AudioPlayer::Stop);
}

void AudioPlayer::Start() {
  SoundManager* manager = SoundManager::getInstance();
  // Chapters count from 1 and child indexes from 0, so chapter 3 shows child 2.
  if (image) image->setCurrentChildIndex(globalIndex - 1);

  // A missing song is the resources' one warning, naming the path; nothing is registered then.
  const std::string path = "Songs/cap" + std::to_string(globalIndex);
  loaded_ = engine::Resources::Load<engine::AudioClip>(path);
  if (loaded_) {
    mainClip_ = manager->addSound(loaded_, SoundManager::VOICE);
    // With the song's length as maximum, the bar's value is a position in seconds: on a 120 second
    // song, the middle of the bar is 60.
    if (seekBar) seekBar->SetMaxValue(loaded_->length());
  }
  if (seekBar) seekBar->SetValueWithoutNotify(0);

  // The handlers capture this, so each token is kept for OnDestroy to remove; a handler left
  // behind would call into a destroyed component.
  if (volume) volumeToken_ = volume->onValueChanged.AddListener([this](float v) { OnVolume(v); });
  if (playButton) playToken_ = playButton->onClick.listeners.Add(engine::Event<>::Handler([this] { Play(); }));
  if (pauseButton) pauseToken_ = pauseButton->onClick.listeners.Add(engine::Event<>::Handler([this] { Pause(); }));
  if (stopButton) stopToken_ = stopButton->onClick.listeners.Add(engine::Event<>::Handler([this] { Stop(); }));
  if (backButton) {
    auto* events = backButton->GetOrAddComponent<MouseEventSystem>();
    events->MouseEvent.Add(this, &AudioPlayer::OnBack);
    backEvents_ = engine::Ref<MouseEventSystem>(events);
  }
  Play();
}

void AudioPlayer::OnDestroy() {
  if (volume && volumeToken_) volume->onValueChanged.RemoveListener(volumeToken_);
  if (playButton && playToken_) playButton->onClick.listeners.Remove(playToken_);
  if (pauseButton && pauseToken_) pauseButton->onClick.listeners.Remove(pauseToken_);
  if (stopButton && stopToken_) stopButton->onClick.listeners.Remove(stopToken_);
  if (backEvents_) backEvents_->MouseEvent.Remove(this, &AudioPlayer::OnBack);
  // Removes the completion listener too, which also captures this and sits on a sound the manager
  // may keep longer than this screen.
  Forget();
  // The song's source holds the clip's samples itself, so unloading never pulls them from the mixer.
  if (loaded_) engine::Resources::UnloadAsset(loaded_.get());
  loaded_.reset();
}

// Shows exactly one of the two buttons: pause while the song runs, play otherwise.
void AudioPlayer::ShowPlay(bool playing) {
  if (playButton) playButton->sceneObject().SetActive(!playing);
  if (pauseButton) pauseButton->sceneObject().SetActive(playing);
}

// Lets go of the sound without stopping it; Stop does that itself beforehand. The listener has to
// go first, because it can be removed only through the sound.
void AudioPlayer::Forget() {
  if (sound_ && completeToken_) sound_->SoundComplete.Remove(completeToken_);
  completeToken_ = 0;
  sound_.reset();
}

void AudioPlayer::Play() {
  if (sound_) {
    sound_->Play();  // paused: it resumes
  } else {
    if (!mainClip_) {
      ShowPlay(false);
      return;
    }
    // The manager returns null, after logging a warning, when it cannot play the clip; the play
    // button then stays available for another try.
    sound_ = SoundManager::getInstance()->Play(mainClip_);
    if (!sound_) {
      ShowPlay(false);
      return;
    }
    const float v = StoredVolume();
    if (volume) {
      volume->SetMaxValue(1);
      // Set without notifying, since a change event would run OnVolume and write the value just
      // read back into the settings.
      volume->SetValueWithoutNotify(v);
    }
    sound_->SetActualVolume(v);
    // Added once per new sound. The resume branch above skips this, so a song paused and resumed
    // several times still reports its end once.
    completeToken_ = sound_->SoundComplete.Add([this](AudibleSound* s) { OnSongComplete(s); });
  }
  ShowPlay(true);
}

// Keeps sound_, which is what makes the next Play resume instead of starting over.
void AudioPlayer::Pause() {
  ShowPlay(false);
  if (sound_) sound_->Pause(false);
}

void AudioPlayer::Stop() {
  if (sound_) {
    sound_->Stop();
    Forget();
  }
  ShowPlay(false);
}

void AudioPlayer::OnSongComplete(AudibleSound* s) {
  // Ignores a completion from a sound that is no longer the current one.
  if (s != sound_.get()) return;
  Forget();
  ShowPlay(false);
}

void AudioPlayer::OnVolume(float value) {
  if (sound_) sound_->SetActualVolume(value);
  if (auto* settings = KivUtils::Data::SettingsFactory::Settings()) settings->MovieVolume(value);
}

void AudioPlayer::OnBack(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK) return;
  using Interface::Events::EventType;
  using Interface::Events::NavigationEventParams;
  using Interface::Events::NavigationTargetType;
  // The navigator listens to the current event system from its first use on.
  Interface::Navigation::Navigator::getInstance();
  Interface::Events::NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      NavigationEventParams::Create(EventType::START, NavigationTargetType::CAPITOL, ""));
}

// Each frame either resets the idle screen, moves the bar along with the song, or leaves the bar
// to the user during a drag.
void AudioPlayer::Update() {
  if (!sound_) {
    // A song that ends in the middle of a drag ends the drag as well, so the next song does not
    // start with a frozen bar.
    seeking_ = false;
    if (seekBar) seekBar->SetValueWithoutNotify(0);
    ShowPlay(false);
    return;
  }
  if (!seekBar) return;
  // The press is looked for before the bar follows the song: canvas input already put the tapped value
  // into the bar in this frame, and following the song first would undo it.
  if (!seeking_ && engine::Input::GetMouseButtonDown(0) &&
      engine::ui::EventSystem::currentSelectedGameObject() == &seekBar->sceneObject()) {
    engine::Log::Info("should start seeking!");
    seeking_ = true;
  }
  if (!seeking_) seekBar->SetValueWithoutNotify(sound_->Position());
  // Tested after the press, so a press and release within one frame still seeks. The position
  // changes once, on release, not during the drag.
  if (seeking_ && engine::Input::GetMouseButtonUp(0)) {
    engine::Log::Info("should stop seeking!");
    seeking_ = false;
    sound_->SetPosition(seekBar->value());
    // The visible pause button means the song was running before the seek, so it goes on; a paused
    // song only moves its position.
    if (pauseButton && pauseButton->sceneObject().activeSelf()) sound_->Play();
  }
}

}  // namespace KivUtils::Sound
