// The sound manager's layers, sounds played on the virtual audio device, completion, playlists.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "framework/interface/product_config.h"
#include "framework/sound/sound_manager.h"

using namespace engine;
using namespace KivUtils::Sound;

namespace {

// A tone of the given length at half amplitude.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  // The frame count is cut down to a whole number, so a tone can fall short of the asked length by
  // less than one frame. The sine moves 0.05 radians per frame whatever the length, and its peak
  // of 16000 fits a signed 16-bit sample, so the cast cannot overflow.
  const int frames = static_cast<int>(seconds * AudioClip::kRate);
  std::vector<std::int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<std::int16_t>(16000 * std::sin(i * 0.05));
  auto c = AudioClip::Create(name, 1, std::move(samples));
  return c;
}

// Tests reach the manager through m() instead of keeping a pointer, because a reset or a scene
// change discards the manager and the next m() must give the new one. The harness belongs to the
// fixture, so each test starts with its own.
class Sounds : public ::testing::Test {
 protected:
  SoundManager* m() { return SoundManager::getInstance(); }
  Harness h;
};

TEST_F(Sounds, AFreshManagerHasThreeLayersAndRefusesADuplicate) {
  const auto layers = m()->getLayers();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0]->Name(), "BACKGROUND");
  EXPECT_EQ(layers[1]->Name(), "VOICE");
  EXPECT_EQ(layers[2]->Name(), "SFX");
  for (const auto& l : layers) EXPECT_FLOAT_EQ(l->Volume(), 1);
  EXPECT_EQ(m()->defaultLayer()->Name(), "SFX");
  // The refusal comes as an exception, so ADD_FAILURE is reached only if the duplicate was
  // accepted. The layer count afterwards shows that the failed call left nothing half added.
  try {
    m()->addLayer("VOICE");
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Layer names should be unique, layer with name VOICE already exists.");
  }
  EXPECT_EQ(m()->getLayers().size(), 3u);
}

TEST_F(Sounds, VolumesAreClampedAndAnnounced) {
  auto layer = m()->getLayerByName("VOICE");
  std::vector<float> seen;
  // The event carries the clamped value, not the requested one: 1.7 arrives as 1 and -0.2 as 0. It
  // is also raised when the volume does not change, since the third call finds the layer at 0 and
  // still reports 0.
  layer->VolumeChangedEvent.Add([&](float v) { seen.push_back(v); });
  layer->SetVolume(1.7f);
  layer->SetVolume(-0.2f);
  layer->SetVolume(std::nanf(""));
  EXPECT_EQ(seen[0], 1.0f);
  EXPECT_EQ(seen[1], 0.0f);
  EXPECT_EQ(seen[2], 0.0f);  // not a number is no volume
  auto clip = m()->addSound(Tone("a", 1));
  clip->SetRelativeVolume(1.5f);
  EXPECT_FLOAT_EQ(clip->RelativeVolume(), 1);
  clip->SetRelativeVolume(-1);
  EXPECT_FLOAT_EQ(clip->RelativeVolume(), 0);
}

TEST_F(Sounds, ASoundPlaysAtClipTimesLayerVolumeAndFollowsTheLayer) {
  auto clip = m()->addSound(Tone("voice line", 2), "VOICE");
  clip->SetRelativeVolume(0.8f);
  m()->getLayerByName("VOICE")->SetVolume(0.5f);
  auto s = m()->Play(clip);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isPlaying());
  // The heard volume is the product of clip and layer: 0.8 * 0.5 = 0.4. With the layer back at 1
  // it becomes 0.8 without a new Play, so a playing sound must follow later layer changes.
  EXPECT_FLOAT_EQ(s->ActualVolume(), 0.4f);
  h.Step(3);
  // The peak is measured on the audio source itself, so the test covers what is really output and
  // not just the computed volume. Going from 0.4 to 0.8 must double it, within a tenth of the
  // quiet peak. The frames stepped before each reading let the source produce sound at the new
  // volume.
  const float quiet = s->source()->levels().peak;
  m()->getLayerByName("VOICE")->SetVolume(1);
  EXPECT_FLOAT_EQ(s->ActualVolume(), 0.8f);
  h.Step(3);
  EXPECT_NEAR(s->source()->levels().peak, quiet * 2, quiet * 0.1);
  EXPECT_EQ(m()->getAudibleSoundByName("voice line").size(), 1u);
  EXPECT_EQ(m()->getAudibleSoundsByLayer("VOICE").size(), 1u);
}

TEST_F(Sounds, CompletionComesOncePerPlayAfterTheRestOfTheClip) {
  auto clip = m()->addSound(Tone("two", 2));
  auto s = m()->Play(clip);
  int completions = 0;
  s->SoundComplete.Add([&](AudibleSound*) { ++completions; });
  // The clip lasts 2 s. The second Play comes at 1.0 s, the check at 1.95 s still finds no
  // completion, and the one at 2.05 s finds exactly one.
  h.Advance(1.0);
  s->Play();  // played again while still waiting: still one completion
  h.Advance(0.95);
  EXPECT_EQ(completions, 0);
  h.Advance(0.1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(m()->getAudibleSounds().empty());
  // This runs on to 4.55 s. Had the second Play at 1.0 s armed its own full-length timer, that one
  // would end at 3.0 s and show up here as a second completion.
  h.Advance(2.5);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(m()->IsPlaying(clip));
}

TEST_F(Sounds, SeekingMovesTheCompletionAndPausingKeepsThePosition) {
  auto clip = m()->addSound(Tone("two", 2));
  auto s = m()->Play(clip);
  int completions = 0;
  s->SoundComplete.Add([&](AudibleSound*) { ++completions; });
  h.Step();
  // Moving to 1.5 s of a 2 s clip leaves 0.5 s to play. The completion must therefore be absent
  // after 0.45 s and present after 0.55 s, long before the time set by the original Play.
  s->SetPosition(1.5f);
  h.Advance(0.45);
  EXPECT_EQ(completions, 0);
  h.Advance(0.1);
  EXPECT_EQ(completions, 1);

  auto p = m()->Play(clip);
  int pc = 0;
  p->SoundComplete.Add([&](AudibleSound*) { ++pc; });
  h.Advance(0.5);
  p->Pause(false);
  const float at = p->Position();
  EXPECT_NEAR(at, 0.5f, 0.05f);
  EXPECT_FALSE(p->isPlaying());
  // Three seconds is twice the 1.5 s that were left, so a timer that kept running through the
  // pause would be caught here.
  h.Advance(3);
  EXPECT_EQ(pc, 0);  // a paused sound does not complete
  EXPECT_NEAR(p->Position(), at, 1e-3);
  p->Play();
  // Playing resumes at about 0.5 s with 1.5 s to go: nothing after 1.45 s, one completion after
  // 1.55 s.
  h.Advance(1.45);
  EXPECT_EQ(pc, 0);
  h.Advance(0.1);
  EXPECT_EQ(pc, 1);

  // The two earlier sounds have completed and left the list, so an empty list at the end can only
  // mean that this one has finished too.
  auto q = m()->Play(clip);
  q->SetPosition(5.0f);  // clamped to the end: completes at once
  h.Step(2);
  EXPECT_TRUE(m()->getAudibleSounds().empty());
}

// A sound moved while paused does not complete in silence: its timer waits for the next play and then
// counts from the new place.
TEST_F(Sounds, ASoundMovedWhilePausedCompletesOnlyAfterItPlaysAgain) {
  auto clip = m()->addSound(Tone("two", 2));
  auto s = m()->Play(clip);
  int completions = 0;
  s->SoundComplete.Add([&](AudibleSound*) { ++completions; });
  h.Advance(0.3);
  s->Pause(false);
  // The move leaves 1.0 s of the clip. The wait of 3 s that follows outlasts both this and the 1.7
  // s that were left before the move, so neither the old timer nor a new one may run during the
  // pause. After Play, 0.9 s is too early and 1.1 s is enough.
  s->SetPosition(1.0f);
  h.Advance(3);
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(s->Position(), 1.0f, 1e-3);
  s->Play();
  h.Advance(0.9);
  EXPECT_EQ(completions, 0);
  h.Advance(0.2);
  EXPECT_EQ(completions, 1);
}

TEST_F(Sounds, LoopingStoppingAndSoundsOfADiscardedManager) {
  auto clip = m()->addSound(Tone("loop", 0.5f));
  auto s = m()->Play(clip);
  // Looping is switched on after Play, so a completion already expected at 0.5 s must not fire.
  // Two seconds cover the clip four times over.
  s->setLoop(true);
  int completions = 0;
  s->SoundComplete.Add([&](AudibleSound*) { ++completions; });
  h.Advance(2);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(s->isPlaying());
  // Stopping is not completing: the sound ends here, but its completion listeners are not called.
  m()->StopAll();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(completions, 0);

  // The clip still belongs to a layer of the discarded manager, and the m() below makes a new
  // manager that does not know that layer. Each of the three refusals returns null and logs its
  // own message instead of throwing.
  SoundManager::reset();
  EXPECT_EQ(m()->Play(clip), nullptr);
  EXPECT_EQ(h.CountLogs("Cannot play loop because its layer is not managed by SoundManager, returning null."), 1);
  EXPECT_EQ(m()->Play(nullptr), nullptr);
  EXPECT_EQ(h.CountLogs("Invalid parameters:,DEFAULT_SOUND_PLAYER"), 1);
  // This clip is built directly and not through addSound, so it has no layer at all. That is a
  // different refusal from having a layer the manager does not own.
  auto orphan = std::make_shared<SoundClip>(Tone("orphan", 1));
  EXPECT_EQ(m()->Play(orphan), nullptr);
  EXPECT_EQ(h.CountLogs("Cannot play orphan because it's not on a layer!"), 1);
}

TEST_F(Sounds, ADestroyedDefaultPlayerIsRecreatedWithoutANewManager) {
  int created = 0;
  // The listener has to be added before the first m(), because that call creates the manager and
  // raises the event.
  SoundManager::OnSoundManagerCreated().Add([&](SoundManager*) { ++created; });
  SoundManager* first = m();
  EXPECT_EQ(created, 1);
  // The player object can be destroyed separately from the manager. Afterwards the manager pointer
  // is the same, a player of the same name exists again, and the creation count stays at 1.
  DestroyImmediate(first->defaultPlayerObject());
  EXPECT_EQ(m(), first);
  ASSERT_NE(first->defaultPlayerObject(), nullptr);
  EXPECT_EQ(first->defaultPlayerObject()->name(), "DEFAULT_SOUND_PLAYER");
  EXPECT_EQ(created, 1);
}

TEST_F(Sounds, TwoHundredKeptSoundsAreCleanedBeforeTheNextPlay) {
  auto shortClip = m()->addSound(Tone("short", 0.05f));
  auto longClip = m()->addSound(Tone("long", 10));
  std::vector<std::shared_ptr<AudibleSound>> playing;
  // 197 short sounds and 3 long ones make exactly 200. After 0.2 s the short ones, 0.05 s each,
  // are over while the 10 s ones still play, yet the list still holds 200: finishing alone does
  // not shrink it.
  for (int i = 0; i < 197; ++i) m()->Play(shortClip);
  for (int i = 0; i < 3; ++i) playing.push_back(m()->Play(longClip));
  h.Advance(0.2);
  ASSERT_EQ(m()->persistentAudibleList().size(), 200u);
  // This Play first drops the 197 finished sounds and then adds its own, which gives 3 + 1 = 4.
  // The sounds still playing must survive the cleaning.
  m()->Play(shortClip);
  EXPECT_EQ(m()->persistentAudibleList().size(), 4u);
  // The audio sources on the player object are counted one frame later than the list.
  h.Step();
  EXPECT_EQ(m()->defaultPlayerObject()->GetComponents<AudioSource>().size(), 4u);
}

TEST_F(Sounds, APlaylistReportsEachStepAndItsEnd) {
  auto a = m()->addSound(Tone("a", 1.0f), "VOICE");
  auto b = m()->addSound(Tone("b", 2.5f), "VOICE");
  auto c = m()->addSound(Tone("c", 0.5f), "VOICE");
  auto list = m()->createPlaylist({a, b, c});
  EXPECT_FLOAT_EQ(list->totalLength(), 4.0f);
  std::vector<std::string> seen;
  // The index is read inside the listener, so it already names the sound being jumped to. Starting
  // the first sound is no jump, which is why the record begins with "jump 1".
  list->PlaylistJump.Add([&](SoundPlaylist* p) { seen.push_back("jump " + std::to_string(p->currentSoundIndex())); });
  list->PlaylistComplete.Add([&](SoundPlaylist*) { seen.push_back("complete"); });
  list->Play();
  // At 1.5 s the first sound is over and the second is 0.5 s in. The 5 s pause would outlast
  // everything left if time still counted. After it, 2.0 s of the second and 0.5 s of the third
  // remain, which the final 3 s cover.
  h.Advance(1.5);
  list->PausePlaylist(true);
  h.Advance(5);
  list->UnPausePlayList(true);
  h.Advance(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"jump 1", "jump 2", "complete"}));
  // After the end the index stays on the last sound and does not return to 0.
  EXPECT_EQ(list->currentSoundIndex(), 2);
  EXPECT_FALSE(list->isPlaying());
  try {
    // With three sounds, 3 is the first index out of range, and the message names 2 as the highest
    // valid one.
    list->stopAndGoto(3);
    ADD_FAILURE();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Index 3 is out of range. Max index is: 2");
  }
}

TEST_F(Sounds, AManagerMadeAfterASceneChangeGetsTheStoredVolumes) {
  h.Create("CONFIG_DEBUG")->AddComponent<KivUtils::Interface::ProductConfig>();
  m()->Play(m()->addSound(Tone("x", 0.2f)));  // the default player now carries a processor
  h.LoadScene("Empty");
  // This check must come before the next m(): current() only looks, while m() makes a new manager.
  // The volumes read below belong to that new manager, and only two of its three layers differ
  // from 1.
  EXPECT_EQ(SoundManager::current(), nullptr);  // discarded with the scene
  EXPECT_FLOAT_EQ(m()->getLayerByName("BACKGROUND")->Volume(), 0.126f);
  EXPECT_FLOAT_EQ(m()->getLayerByName("SFX")->Volume(), 0.7f);
  EXPECT_FLOAT_EQ(m()->getLayerByName("VOICE")->Volume(), 1.0f);
  EXPECT_EQ(h.CountLogs("Sound Manager recreated aplying volume!"), 2);
}

}  // namespace
