// How long sounds and clips live, and the play paths the games lean on: reuse, delayed play, stopping
// one sound, cleaning up and playing again, the playlist's stops and jumps, clips moving between layers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/sound/sound_manager.h"

using namespace engine;
using namespace KivUtils::Sound;

namespace {

// Makes a mono sine tone. The length is cut to whole frames, so 0.5 seconds gives half of kRate
// samples, and the peak of 12000 fits well within 16 bits. The tests pick their Advance() times
// around these lengths, and the name is what layers look clips up by.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  const int frames = static_cast<int>(seconds * AudioClip::kRate);
  std::vector<std::int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<std::int16_t>(12000 * std::sin(i * 0.03));
  return AudioClip::Create(name, 1, std::move(samples));
}

// A component to run routines on, as a game would.
class SoundPathsRunner : public Component {};
ENGINE_COMPONENT(SoundPathsRunner, engine::Component)

class SoundPaths : public ::testing::Test {
 protected:
  // Asks for the instance on every call because reset() replaces the manager; a pointer kept
  // across a reset would not be the current one.
  SoundManager* m() { return SoundManager::getInstance(); }
  Harness h;
};

// The tone lasts 1 second. The manager is reset at once, the sound must still live at 0.5 s, and
// by 1.5 s it has either completed once or, if its target was destroyed halfway, ended without
// completing.
TEST_F(SoundPaths, APlayingSoundOutlivesAManagerResetUntilItCompletesOrItsTargetGoes) {
  struct Case {
    const char* name;
    bool destroyTarget;
    int completions;
  };
  for (const Case& c : {Case{"target stays", false, 1}, Case{"target goes", true, 0}}) {
    SCOPED_TRACE(c.name);
    SoundManager::reset();
    SceneObject* target = h.Create("Speaker");
    auto clip = m()->addSound(Tone("question", 1.0f), SoundManager::VOICE);
    int completions = 0;
    // Only a weak reference leaves the block below, so the test itself does not keep the sound
    // alive and expired() tells whether anything else does.
    std::weak_ptr<AudibleSound> watched;
    {
      auto s = m()->Play(clip, target, false);
      ASSERT_TRUE(s);
      s->SoundComplete.Add([&](AudibleSound*) { ++completions; });
      watched = s;
    }
    // A game starting resets the manager while the question is still being asked.
    SoundManager::reset();
    h.Advance(0.5);
    EXPECT_FALSE(watched.expired());
    if (c.destroyTarget) DestroyImmediate(target);
    h.Advance(1.0);
    EXPECT_EQ(completions, c.completions);
    // Letting go of the sound may take a further frame or two after it ends.
    h.Step(2);
    EXPECT_TRUE(watched.expired());  // nothing kept once it completed or its target went
    if (!c.destroyTarget) DestroyImmediate(target);
  }
}

TEST_F(SoundPaths, ALayerKeepsTheClipsNobodyElseHolds) {
  auto voice = m()->getLayerByName(SoundManager::VOICE);
  // The returned clip is dropped on purpose, here and in the next line, so the layer's own
  // reference is all that keeps it.
  m()->addSound(Tone("cat", 0.5f), SoundManager::VOICE);
  voice->addSound(std::make_shared<SoundClip>(Tone("dog", 0.5f)));
  auto owned = std::make_shared<SoundLayer>("EXTRA", std::vector<std::shared_ptr<SoundClip>>{std::make_shared<SoundClip>(Tone("cow", 0.5f))});
  EXPECT_EQ(voice->getSoundList().size(), 2u);
  EXPECT_TRUE(voice->hasSound("cat"));
  EXPECT_TRUE(voice->hasSound("dog"));
  ASSERT_TRUE(voice->getSoundByName("dog"));
  // Adding a clip straight to a layer must also set the clip's parent, not just list it.
  EXPECT_EQ(voice->getSoundByName("dog")->ParentLayer(), voice);
  EXPECT_TRUE(owned->hasSound("cow"));
  auto cat = voice->getSoundByName("cat");
  EXPECT_TRUE(m()->Play(cat));
}

// A kept sound can be reused only when it is no longer playing. The second call comes while the
// 0.3 second tone still sounds and therefore adds a sound; the third comes at 0.5 s, when both are
// free, and takes the later one.
TEST_F(SoundPaths, PlayWithReuseTakesBackAFinishedSoundOfTheSameClip) {
  auto clip = m()->addSound(Tone("pop", 0.3f));
  SceneObject* target = h.Create("Popper");
  auto first = m()->Play(clip, target, true);
  ASSERT_TRUE(first);
  AudioSource* source = first->source();
  // Still playing: a second sound with its own source.
  auto second = m()->Play(clip, target, true);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_NE(second->source(), source);
  h.Advance(0.5);
  EXPECT_FALSE(first->isPlaying());
  // Both finished: the last one kept is played again, on its own source.
  int completions = 0;
  // Added after the sound's first completion, so the single count below belongs to the replay and
  // shows that listeners survive reuse.
  second->SoundComplete.Add([&](AudibleSound*) { ++completions; });
  auto again = m()->Play(clip, target, true);
  EXPECT_EQ(again, second);
  EXPECT_TRUE(again->isPlaying());
  EXPECT_EQ(m()->persistentAudibleList().size(), 2u);
  // The replay added neither a kept sound nor an audio source: both counts stay at two.
  EXPECT_EQ(target->GetComponents<AudioSource>().size(), 2u);
  h.Advance(0.5);
  EXPECT_EQ(completions, 1);
  // Without reuse every play is a new sound.
  EXPECT_NE(m()->Play(clip, target, false), second);
  EXPECT_EQ(m()->persistentAudibleList().size(), 3u);
}

// Both delays run from the same moment. Nothing sounds at 0.9 s. At 1.1 s the first play is on its
// target, and it ends at 1.5 s. At 2.1 s only the second is left, started at 2.0 s on the default
// player. That is why the list holds one sound at each later check.
TEST_F(SoundPaths, DelayedPlayStartsAfterTheDelayOnItsTargetOrTheDefaultPlayer) {
  auto clip = m()->addSound(Tone("late", 0.5f));
  auto* runner = h.Create("Runner")->AddComponent<SoundPathsRunner>();
  SceneObject* target = h.Create("Target");
  runner->StartRoutine(m()->PlayWithDelay(clip, target, 1.0f));
  runner->StartRoutine(m()->PlayWithDelay(clip, 2.0f));
  h.Advance(0.9);
  EXPECT_TRUE(m()->getAudibleSounds().empty());
  h.Advance(0.2);
  ASSERT_EQ(m()->getAudibleSounds().size(), 1u);
  EXPECT_EQ(m()->getAudibleSounds()[0]->target(), target);
  h.Advance(1.0);
  ASSERT_EQ(m()->getAudibleSounds().size(), 1u);
  EXPECT_EQ(m()->getAudibleSounds()[0]->target(), m()->defaultPlayerObject());
  EXPECT_TRUE(m()->IsPlaying(clip));
}

TEST_F(SoundPaths, StoppingOneSoundLeavesTheOthersPlaying) {
  auto a = m()->addSound(Tone("a", 1.0f));
  auto b = m()->addSound(Tone("b", 1.0f));
  auto sa = m()->Play(a);
  auto sb = m()->Play(b);
  int ca = 0, cb = 0;
  sa->SoundComplete.Add([&](AudibleSound*) { ++ca; });
  sb->SoundComplete.Add([&](AudibleSound*) { ++cb; });
  h.Advance(0.3);
  // Stop() acts at once: the checks that follow need no frame in between. It also does not count
  // as completing, so ca stays 0 while the other tone runs out at 1 second and raises its event.
  sa->Stop();
  EXPECT_FALSE(sa->isPlaying());
  EXPECT_FALSE(m()->IsPlaying(a));
  EXPECT_TRUE(m()->IsPlaying(b));
  ASSERT_EQ(m()->getAudibleSounds().size(), 1u);
  EXPECT_EQ(m()->getAudibleSounds()[0], sb);
  h.Advance(1.0);
  EXPECT_EQ(ca, 0);
  EXPECT_EQ(cb, 1);
}

TEST_F(SoundPaths, ACleanedUpSoundPlaysAgainOnANewSource) {
  auto clip = m()->addSound(Tone("again", 0.4f));
  auto s = m()->Play(clip);
  int completions = 0;
  s->SoundComplete.Add([&](AudibleSound*) { ++completions; });
  h.Advance(0.5);
  EXPECT_EQ(completions, 1);
  // Clean-up drops the finished sound from the kept list and removes its source from the player,
  // but the test's own reference keeps the object and its listener.
  m()->CleanUp();
  h.Step();
  EXPECT_EQ(s->source(), nullptr);
  EXPECT_TRUE(m()->persistentAudibleList().empty());
  EXPECT_TRUE(m()->defaultPlayerObject()->GetComponents<AudioSource>().empty());
  // Playing the detached sound has to create a source first. The old listener still works, which
  // brings the count to 2.
  s->Play();
  ASSERT_NE(s->source(), nullptr);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(m()->getAudibleSounds().size(), 1u);
  h.Advance(0.5);
  EXPECT_EQ(completions, 2);
  // A new play through the manager after a clean-up is a new kept sound.
  EXPECT_TRUE(m()->Play(clip));
  EXPECT_EQ(m()->persistentAudibleList().size(), 1u);
}

// Each action comes 0.5 s into the first of three 1 second clips. Jumping to index 1 plays that
// clip, moves on to index 2 and then completes; jumping straight to 2 leaves just that one clip
// before the end.
TEST_F(SoundPaths, PlaylistStopsAndJumps) {
  auto a = m()->addSound(Tone("a", 1.0f), SoundManager::VOICE);
  auto b = m()->addSound(Tone("b", 1.0f), SoundManager::VOICE);
  auto c = m()->addSound(Tone("c", 1.0f), SoundManager::VOICE);
  struct Case {
    const char* name;
    std::function<void(SoundPlaylist&)> act;
    std::vector<std::string> events;
    int index;
    bool playing;
  };
  const std::vector<Case> cases = {
      // The current sound stops; nothing goes on, nothing is announced.
      {"StopCurrent", [](SoundPlaylist& p) { p.StopCurrent(); }, {}, 0, false},
      {"Stop", [](SoundPlaylist& p) { p.Stop(); }, {}, 0, false},
      // Straight to the last clip, which then plays to the end.
      {"stopAndGoto", [](SoundPlaylist& p) { p.stopAndGoto(2); }, {"jump 2", "complete"}, 2, false},
      {"stopAndGoto then on", [](SoundPlaylist& p) { p.stopAndGoto(1); }, {"jump 1", "jump 2", "complete"}, 2, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto list = m()->createPlaylist({a, b, c});
    std::vector<std::string> seen;
    // The index is read inside the handler, so it must already be the new one when the event is
    // raised.
    list->PlaylistJump.Add([&](SoundPlaylist* p) { seen.push_back("jump " + std::to_string(p->currentSoundIndex())); });
    list->PlaylistComplete.Add([&](SoundPlaylist*) { seen.push_back("complete"); });
    list->Play();
    h.Advance(0.5);
    // Taken before the action, because after a jump currentSound() may be a different sound.
    auto first = list->currentSound();
    k.act(*list);
    EXPECT_FALSE(first->isPlaying());
    // Two remaining clips need 2 seconds, so 4 leave room for anything that would wrongly follow a
    // stop to show itself.
    h.Advance(4.0);
    EXPECT_EQ(seen, k.events);
    EXPECT_EQ(list->currentSoundIndex(), k.index);
    EXPECT_EQ(list->isPlaying(), k.playing);
    EXPECT_TRUE(m()->getAudibleSounds().empty());
  }
}

// A sound's volume comes from the layer its clip is on now. After the move it is 0.5 from VOICE,
// raising SFX to 1.0 changes nothing, and setting VOICE to 0.8 reaches the sound while it plays.
TEST_F(SoundPaths, AClipMovedToAnotherLayerFollowsItsNewLayer) {
  auto sfx = m()->getLayerByName(SoundManager::SFX);
  auto voice = m()->getLayerByName(SoundManager::VOICE);
  sfx->SetVolume(0.2f);
  voice->SetVolume(0.5f);
  auto clip = m()->addSound(Tone("moved", 2.0f));
  // A clip added without naming a layer goes to SFX.
  EXPECT_TRUE(sfx->hasSound(clip));
  clip->SetParentLayer(voice);
  EXPECT_FALSE(sfx->hasSound(clip));
  EXPECT_FALSE(sfx->hasSound("moved"));
  EXPECT_TRUE(voice->hasSound(clip));
  EXPECT_EQ(voice->getSoundList().size(), 1u);
  EXPECT_EQ(clip->ParentLayer(), voice);
  auto s = m()->Play(clip);
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->ActualVolume(), 0.5f);
  sfx->SetVolume(1.0f);
  EXPECT_FLOAT_EQ(s->ActualVolume(), 0.5f);
  voice->SetVolume(0.8f);
  EXPECT_FLOAT_EQ(s->ActualVolume(), 0.8f);
  EXPECT_EQ(m()->getAudibleSoundsByLayer(SoundManager::VOICE).size(), 1u);
  // Moved again with the layer's own registration: still listed once.
  voice->addSound(clip);
  // Registering with another layer takes the clip off the one it was on, so two layers never list
  // it together here.
  sfx->addSound(clip);
  EXPECT_FALSE(voice->hasSound(clip));
  EXPECT_TRUE(sfx->hasSound(clip));
  // Off every layer: it cannot play, and no layer lists it.
  clip->SetParentLayer(nullptr);
  EXPECT_FALSE(sfx->hasSound(clip));
  // Without a layer Play() returns null and logs the clip's name, so callers have to check the
  // result.
  EXPECT_EQ(m()->Play(clip), nullptr);
  EXPECT_EQ(h.CountLogs("Cannot play moved because it's not on a layer!"), 1);
}

}  // namespace

