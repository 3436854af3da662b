#pragma once
// The question cycle that the product's question-and-answer games repeat, written once. The life of one
// game:
//
//   set up    Start: a fresh sound manager; `clips` on "VOICE", the good, bad and end sounds on "SFX";
//             the relisten button listened to; the game's SetUpGame() (randomizers, places, its
//             pictures made clickable with MakeClickable); then the first DoAsk().
//   ask       DoAsk: round + 1, asked + 1 (unless CountsAsked() is false), alreadyClicked emptied, the
//             game's ShowQuestion() (draw, show), PlayQuestion() (stop all, clean up, the "VOICE" clip
//             named QuestionClip()), and canClick: at once, or, when OpensWhenShown() is false, when the
//             game calls OpenAnswers() (its pictures stand still).
//   tap       Tapped(picture, type) takes only CLICK, only while canClick, never a picture already in
//             alreadyClicked; IsRight(picture) sends it to Right or Wrong.
//   right     Right: canClick off, "Good click!", the good sound, the good effect on the picture, then
//             the game's Celebrate(picture), its success animation, which ends with QuestionDone()
//             (by default when the good effect is done).
//   wrong     Wrong: "Bad click!", the bad sound, the game's MarkWrong(picture); the picture joins
//             alreadyClicked and the question stays open (no limit on wrong taps).
//   next/end  QuestionDone: HasNextQuestion() (by default asked < toAsk) ? NextQuestion() (by default
//             DoAsk) : End(). End: the end sound and the end effect at the origin; when the effect is
//             done, "END GAME GOOD!" and Die(), once.
//   relisten  a CLICK on the relisten button while canClick plays the question again; when
//             RelistenWhilePlaying() is false, only when it is not playing already.
//
// A game writes what differs: what it asks (ShowQuestion, QuestionClip), what is right (IsRight) and
// what it shows (MarkWrong, Celebrate). Where its cycle differs, it overrides that step and uses the
// building blocks (PlayGood, PlayEffect, WhenEffectDone, ...). The state below is public, for tests and
// for NextAutoPlayStep, which taps RightAnswer() while canClick.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"
#include "framework/sound/sound_manager.h"
#include "product/shell/custom_main_game_script.h"

namespace KivUtils::Visual {
class ObjectSequence;
}

class QuestionGame : public CustomMainGameScript {
 public:
  enum class Phase { SettingUp, Asking, Open, Celebrating, Ending, Ended };

  // ---- set in the scene ----
  // The voice clips of the questions (on "VOICE"), found by name.
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  std::shared_ptr<engine::AudioClip> goodFXClip;
  std::shared_ptr<engine::AudioClip> badFXClip;
  // The end sound ("endGameFXClip"; a game may also read it as "endRoundFXClip").
  std::shared_ptr<engine::AudioClip> endGameFXClip;
  // Effect templates that remove themselves (a ParticleSystemCleaner on the root).
  std::shared_ptr<engine::Prefab> goodEffect;
  std::shared_ptr<engine::Prefab> endGameEffect;
  engine::Ref<engine::SceneObject> reListenButton;
  // Questions in a game, for the games that count them.
  int toAsk = 1;
  // Seconds of a move.
  float moveTime = 0.5f;

  // ---- state, readable by anyone ----
  // Questions asked so far (counted by the games whose CountsAsked() is true).
  int asked = 0;
  // Questions begun, whatever the game counts; 1 during the first question.
  int round = 0;
  // Whether taps on the pictures are taken now.
  bool canClick = false;
  // The pictures tapped wrongly in the current question.
  std::vector<engine::Ref<engine::SceneObject>> alreadyClicked;
  Phase phase = Phase::SettingUp;

  // ---- sounds, once set up ----
  KivUtils::Sound::SoundManager* sManager = nullptr;
  std::vector<std::shared_ptr<KivUtils::Sound::SoundClip>> soundClips;
  std::shared_ptr<KivUtils::Sound::SoundClip> goodFXSoundclip;
  std::shared_ptr<KivUtils::Sound::SoundClip> badFXSoundclip;
  std::shared_ptr<KivUtils::Sound::SoundClip> endFXSoundclip;

  // The set-up above; a game adds its own in SetUpGame.
  void Start() final;

  // ---- the cycle's steps (see the top of this file) ----
  virtual void DoAsk();
  // A tap on a picture made clickable by MakeClickable.
  virtual void Tapped(engine::SceneObject* picture, KivUtils::Events::MouseEventType type);
  // Whether a tap on the picture is taken now (CLICK, canClick, not tapped wrongly before).
  bool Accepts(const engine::SceneObject* picture, KivUtils::Events::MouseEventType type) const;
  virtual void Right(engine::SceneObject* picture);
  virtual void Wrong(engine::SceneObject* picture);
  // The question is over: the next one or the end.
  virtual void QuestionDone();
  virtual void End();
  virtual void Relisten(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void Die() override;

  // Whether taps on the object reach this game (MakeClickable).
  bool IsClickable(const engine::SceneObject* picture) const;
  // A child who knows the answer taps RightAnswer() once taps are taken.
  AutoPlayStep NextAutoPlayStep() const override;
  // When the right answer could be tapped, a tap on WrongAnswer() instead.
  AutoPlayStep WrongAutoPlayStep() const override;
  // "question 2: kemi_3": the round and the clip that asks it.
  std::string AutoPlayQuestion() const override;
  static const char* PhaseName(Phase p);

  static void Describe(engine::Fields<QuestionGame>& f);

 protected:
  // ---- what each game writes ----
  virtual void SetUpGame() {}
  // Draws the question and its distractors and shows them.
  virtual void ShowQuestion() = 0;
  // Whether a tap on the picture answers the question.
  virtual bool IsRight(engine::SceneObject* picture) const = 0;
  // The picture a child who knows the answer taps now (null: none, or more than a tap is needed).
  virtual engine::SceneObject* RightAnswer() const { return nullptr; }
  // A picture a child could tap now that does not answer the question (null: none). By default the
  // first picture made clickable that is shown, takes taps, is not right and was not tapped before.
  virtual engine::SceneObject* WrongAnswer() const;
  // The "VOICE" clip of the current question; empty: the game speaks no question.
  virtual std::string QuestionClip() const { return {}; }
  virtual void PlayQuestion();
  virtual bool CountsAsked() const { return true; }
  virtual bool OpensWhenShown() const { return true; }
  virtual bool RelistenWhilePlaying() const { return true; }
  virtual bool HasNextQuestion() const { return asked < toAsk; }
  virtual void NextQuestion() { DoAsk(); }
  // How a wrong picture is marked (greyed, hidden...); nothing by default.
  virtual void MarkWrong(engine::SceneObject* /*picture*/) {}
  // The success animation after a right tap; it must end with QuestionDone().
  virtual void Celebrate(engine::SceneObject* picture);

  // ---- building blocks ----
  // Taps are taken from now on.
  void OpenAnswers();
  // Taps on the object reach Tapped (through a pointer event component on the object itself). Once
  // per object: making it clickable again changes nothing.
  void MakeClickable(engine::SceneObject* picture);
  // Taps on an object sequence reach Tapped with the sequence's object.
  void MakeClickable(KivUtils::Visual::ObjectSequence* sequence);
  // Taps on the object no longer reach this game (a found item, a used fruit).
  void MakeUnclickable(engine::SceneObject* picture);
  void PlayGood();
  void PlayBad();
  void PlayEnd();
  // Plays an SFX or VOICE clip by handle; nothing when it is missing.
  std::shared_ptr<KivUtils::Sound::AudibleSound> PlaySound(const std::shared_ptr<KivUtils::Sound::SoundClip>& clip);
  // The registered voice clip of that name, or null.
  std::shared_ptr<KivUtils::Sound::SoundClip> VoiceClip(const std::string& name) const;
  bool IsPlaying(const std::string& clipName) const;
  // Instantiates the effect at the place with no rotation; null when there is no template.
  engine::SceneObject* PlayEffect(const std::shared_ptr<engine::Prefab>& effect, engine::Vec3 at);
  // Calls then when the effect is done (its particle-done event), or on the next frame when it is
  // missing or reports nothing (so that a game never waits forever for an effect).
  void WhenEffectDone(engine::SceneObject* effect, std::function<void()> then);
  // The good effect of the last right tap (null when none played).
  engine::SceneObject* lastGoodEffect() const { return lastGoodEffect_.get(); }

 private:
  struct Clickable {
    engine::Ref<engine::SceneObject> object;
    std::function<void()> remove;
  };
  engine::Ref<engine::SceneObject> lastGoodEffect_;
  std::vector<Clickable> clickable_;
};
ENGINE_COMPONENT(QuestionGame, CustomMainGameScript)
