/*
 * Drives a question game through two shared values, canClick and phase, that decide whether a tap
 * counts and which step may follow. Start prepares sounds and listeners, then DoAsk shows a
 * question and opens it for taps. A tap passes Accepts and IsRight; a wrong one leaves the
 * question open, while a right one leads through Celebrate to QuestionDone, which asks again or
 * ends. Waiting is done by callbacks handed to WhenEffectDone, so steps that such a callback may
 * reach late first check that the game is not over.
 */
#include "product/games/common/question_game.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "framework/input/particle_system_event.h"
#include "framework/visual/object_sequence.h"
#include "framework/visual/sequence_mouse_events.h"

using KivUtils::Events::MouseEventType;
using KivUtils::Sound::AudibleSound;
using KivUtils::Sound::SoundClip;
using KivUtils::Sound::SoundManager;

// Three members are bound under two names each: the end sound, the end effect and the relisten
// button. Scene data may use either name, so dropping one loses the value wherever that name is
// used.
void QuestionGame::Describe(engine::Fields<QuestionGame>& f) {
  f.Field("clips", &QuestionGame::clips)
      .Field("goodFXClip", &QuestionGame::goodFXClip)
      .Field("badFXClip", &QuestionGame::badFXClip)
      .Field("endGameFXClip", &QuestionGame::endGameFXClip)
      .Field("endRoundFXClip", &QuestionGame::endGameFXClip)
      .Field("goodEffect", &QuestionGame::goodEffect)
      .Field("endGameEffect", &QuestionGame::endGameEffect)
      .Field("fullEffect", &QuestionGame::endGameEffect)
      .Field("reListenButton", &QuestionGame::reListenButton)
      .Field("relistenButton", &QuestionGame::reListenButton)
      .Field("toAsk", &QuestionGame::toAsk)
      .Field("moveTime", &QuestionGame::moveTime);
}

const char* QuestionGame::PhaseName(Phase p) {
  switch (p) {
    case Phase::SettingUp: return "setting up";
    case Phase::Asking: return "asking";
    case Phase::Open: return "open";
    case Phase::Celebrating: return "celebrating";
    case Phase::Ending: return "ending";
    case Phase::Ended: return "ended";
  }
  // Reached only for a value outside the enumerators. The switch has no default case, which lets a
  // compiler warn when a new Phase has no name here.
  return "?";
}

// The order matters: sManager must be set before SetUpGame, where a game may add its own sounds,
// and SetUpGame must finish before DoAsk, whose ShowQuestion uses what it prepared.
void QuestionGame::Start() {
  // Every game starts with fresh layers.
  SoundManager::reset();
  sManager = SoundManager::getInstance();
  // Empty slots are dropped, so positions in soundClips need not match those in clips; VoiceClip
  // searches by name instead.
  std::vector<std::shared_ptr<engine::AudioClip>> voices;
  for (const auto& c : clips)
    if (c) voices.push_back(c);
  soundClips = sManager->addSounds(voices, SoundManager::VOICE);
  if (goodFXClip) goodFXSoundclip = sManager->addSound(goodFXClip, SoundManager::SFX);
  if (badFXClip) badFXSoundclip = sManager->addSound(badFXClip, SoundManager::SFX);
  if (endGameFXClip) endFXSoundclip = sManager->addSound(endGameFXClip, SoundManager::SFX);
  if (reListenButton) KivUtils::Events::ListenToPointer(*this, reListenButton.get(), &QuestionGame::Relisten);
  SetUpGame();
  DoAsk();
}

void QuestionGame::DoAsk() {
  if (ended()) return;
  phase = Phase::Asking;
  // Taps stay closed while the pictures change, so none is judged against a half-shown question.
  canClick = false;
  ++round;
  // Counted before the question is shown, so HasNextQuestion already includes the current one.
  // With toAsk = 3 it sees 1 < 3, 2 < 3, then 3 < 3, which fails after the third question.
  if (CountsAsked()) ++asked;
  alreadyClicked.clear();
  ShowQuestion();
  PlayQuestion();
  if (OpensWhenShown()) OpenAnswers();
}

void QuestionGame::OpenAnswers() {
  // A game may call this from a delayed animation; the check keeps a late call from reopening taps
  // once the ending has begun.
  if (ended() || phase == Phase::Ending) return;
  canClick = true;
  phase = Phase::Open;
}

void QuestionGame::PlayQuestion() {
  const std::string name = QuestionClip();
  // Returning before StopAll lets a game with no spoken question keep its other sounds playing. A
  // name without a clip, in contrast, still silences everything and then logs a warning.
  if (name.empty() || !sManager) return;
  sManager->StopAll();
  sManager->CleanUp();
  if (auto clip = VoiceClip(name)) sManager->Play(clip);
  else engine::Log::Warning("No voice clip named " + name + " for the question.");
}

bool QuestionGame::Accepts(const engine::SceneObject* picture, MouseEventType type) const {
  if (type != MouseEventType::CLICK || !canClick || !picture) return false;
  return std::none_of(alreadyClicked.begin(), alreadyClicked.end(),
                      [picture](const engine::Ref<engine::SceneObject>& r) { return r.get() == picture; });
}

void QuestionGame::Tapped(engine::SceneObject* picture, MouseEventType type) {
  if (!Accepts(picture, type)) return;
  if (IsRight(picture)) Right(picture);
  else Wrong(picture);
}

void QuestionGame::Right(engine::SceneObject* picture) {
  canClick = false;
  phase = Phase::Celebrating;
  engine::Log::Info("Good click!");
  PlayGood();
  // Stored before Celebrate runs, because the default Celebrate waits on it. It is null when there
  // is no template, and WhenEffectDone copes with that.
  lastGoodEffect_ = engine::Ref<engine::SceneObject>(PlayEffect(goodEffect, picture->transform().position()));
  Celebrate(picture);
}

void QuestionGame::Celebrate(engine::SceneObject*) {
  WhenEffectDone(lastGoodEffect_.get(), [this] { QuestionDone(); });
}

void QuestionGame::Wrong(engine::SceneObject* picture) {
  engine::Log::Info("Bad click!");
  CountWrongChoice();
  PlayBad();
  MarkWrong(picture);
  // Added after MarkWrong, so an override of MarkWrong does not yet find this picture in the list.
  alreadyClicked.emplace_back(picture);
}

void QuestionGame::QuestionDone() {
  // Both tests are needed: during Ending the game still waits for its end effect and ended() is
  // not yet true.
  if (ended() || phase == Phase::Ending) return;
  if (HasNextQuestion()) NextQuestion();
  else End();
}

void QuestionGame::End() {
  if (ended() || phase == Phase::Ending) return;
  canClick = false;
  // Set before the wait below, so a second End returns at the top and neither the end sound nor
  // Die is started twice.
  phase = Phase::Ending;
  PlayEnd();
  WhenEffectDone(PlayEffect(endGameEffect, engine::Vec3{0, 0, 0}), [this] {
    engine::Log::Info("END GAME GOOD!");
    Die();
  });
}

void QuestionGame::Die() {
  canClick = false;
  CustomMainGameScript::Die();
  // Asked after the base call, so phase becomes Ended only when the base class really reports the
  // game as ended.
  if (ended()) phase = Phase::Ended;
}

void QuestionGame::Relisten(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick) return;
  if (!RelistenWhilePlaying() && IsPlaying(QuestionClip())) return;
  PlayQuestion();
}

AutoPlayStep QuestionGame::NextAutoPlayStep() const {
  if (ended()) return AutoPlayStep::Wait("the game has ended");
  if (!canClick) return AutoPlayStep::Wait(std::string("taps are not taken (") + PhaseName(phase) + ")");
  engine::SceneObject* right = RightAnswer();
  if (!right) return AutoPlayStep::Wait("the game names no right answer");
  return AutoPlayStep::TapOn(*right);
}

AutoPlayStep QuestionGame::WrongAutoPlayStep() const {
  const AutoPlayStep right = NextAutoPlayStep();
  // A wait is passed on with its reason. A game that names no right answer therefore gets no wrong
  // taps either.
  if (right.kind != AutoPlayStep::Kind::Tap) return right;
  engine::SceneObject* wrong = WrongAnswer();
  if (!wrong) return AutoPlayStep::NoWrongChoice("no picture shown is wrong");
  AutoPlayStep step = AutoPlayStep::TapOn(*wrong);
  step.what = "wrong: " + wrong->name();
  return step;
}

std::string QuestionGame::AutoPlayQuestion() const {
  const std::string clip = QuestionClip();
  return "question " + std::to_string(round) + (clip.empty() ? std::string() : ": " + clip);
}

engine::SceneObject* QuestionGame::WrongAnswer() const {
  for (const Clickable& c : clickable_) {
    engine::SceneObject* o = c.object.get();
    // Candidates must be live and visible, and the relisten button is left out in case a game also
    // made it clickable. The null test comes first because the later calls use the object.
    if (!o || !o->activeInHierarchy() || o == reListenButton.get() || o->destroyPending()) continue;
    auto* collider = o->GetComponent<engine::Collider2D>();
    if (!collider || !collider->enabled()) continue;
    if (IsRight(o) || !Accepts(o, MouseEventType::CLICK)) continue;
    return o;
  }
  return nullptr;
}

void QuestionGame::MakeClickable(engine::SceneObject* picture) {
  // Listening twice on one object would deliver each tap to Tapped twice.
  if (!picture || IsClickable(picture)) return;
  auto* events = KivUtils::Events::ListenToPointer(*this, picture, &QuestionGame::Tapped);
  // The remover holds a Ref rather than the raw pointer, so it can tell whether the event
  // component still exists when it runs.
  const engine::Ref<KivUtils::Events::MouseEventSystem> e(events);
  clickable_.push_back({engine::Ref<engine::SceneObject>(picture), [this, e] {
                          if (e) e->MouseEvent.RemoveOwner(this);
                        }});
}

void QuestionGame::MakeClickable(KivUtils::Visual::ObjectSequence* sequence) {
  if (!sequence || IsClickable(&sequence->sceneObject())) return;
  engine::SceneObject* object = &sequence->sceneObject();
  // This event hands over the sequence, not a SceneObject, so the lambda adapts it to Tapped and
  // passes the object it captured, if that still exists.
  auto* events = KivUtils::Events::ListenToPointer<KivUtils::Events::SequenceMouseEvent>(
      *this, object, [this, at = engine::Ref<engine::SceneObject>(object)](KivUtils::Visual::ObjectSequence*, MouseEventType type) {
        if (at) Tapped(at.get(), type);
      });
  const engine::Ref<KivUtils::Events::SequenceMouseEvent> e(events);
  clickable_.push_back({engine::Ref<engine::SceneObject>(object), [this, e] {
                          if (e) e->MouseEvent.RemoveOwner(this);
                        }});
}

void QuestionGame::MakeUnclickable(engine::SceneObject* picture) {
  if (!picture) return;
  // The return value decides removal: the matching entry is unhooked and then erased, a live entry
  // for another object is kept.
  std::erase_if(clickable_, [&](Clickable& c) {
    if (c.object.get() != picture) return !c.object;  // forget the ones whose object is gone
    c.remove();
    return true;
  });
}

bool QuestionGame::IsClickable(const engine::SceneObject* picture) const {
  return std::any_of(clickable_.begin(), clickable_.end(), [picture](const Clickable& c) { return c.object.get() == picture; });
}

std::shared_ptr<AudibleSound> QuestionGame::PlaySound(const std::shared_ptr<SoundClip>& clip) {
  if (!clip || !sManager) return nullptr;
  return sManager->Play(clip);
}

void QuestionGame::PlayGood() { PlaySound(goodFXSoundclip); }
void QuestionGame::PlayBad() { PlaySound(badFXSoundclip); }
void QuestionGame::PlayEnd() { PlaySound(endFXSoundclip); }

std::shared_ptr<SoundClip> QuestionGame::VoiceClip(const std::string& name) const {
  for (const auto& c : soundClips)
    if (c && c->Name() == name) return c;
  return nullptr;
}

bool QuestionGame::IsPlaying(const std::string& clipName) const {
  auto clip = VoiceClip(clipName);
  return clip && sManager && sManager->IsPlaying(clip);
}

engine::SceneObject* QuestionGame::PlayEffect(const std::shared_ptr<engine::Prefab>& effect, engine::Vec3 at) {
  if (!effect) return nullptr;
  return engine::Instantiate(*effect, at);
}

void QuestionGame::WhenEffectDone(engine::SceneObject* effect, std::function<void()> then) {
  auto* done = effect ? effect->GetComponentInChildren<KivUtils::Events::ParticleSystemEvent>(true) : nullptr;
  if (!done) {
    if (effect) engine::Log::Warning("The effect " + effect->name() + " reports no end; going on.");
    // Deferred even with nothing to wait for, so the next question does not start inside the tap
    // handler that is still running.
    Invoke(std::move(then), 0);
    return;
  }
  // Once: the effect may play again before it removes itself.
  auto once = std::make_shared<std::function<void()>>(std::move(then));
  // The shared pointer makes copies of this handler share one callback, so clearing it in one
  // clears it for all.
  Listen(*done, done->ParticleSystemDone, [once](KivUtils::Events::ParticleSystemEvent*) {
    if (!*once) return;
    // Taken out and cleared before the call, so an event raised again while f runs finds nothing
    // to do. The explicit null is needed because a moved-from std::function has an unspecified
    // state.
    auto f = std::move(*once);
    *once = nullptr;
    f();
  });
}
