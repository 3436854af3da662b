/*
 * Runs rounds in which tapping the asked fruits fills a glass, first with one fruit kind and then
 * with two mixed. Start prepares sounds, names and colours and opens the first round; each right
 * tap in FruitClicked raises the juice, and JuiceRisen either reopens the taps or celebrates and
 * leads to FinishRound. That ends the game or starts a fade, and OnFade builds the next round
 * while the screen is covered. canClick guards the taps throughout, and the level itself is kept
 * only as the juice's y scale.
 */
#include "product/games/fruit_juice_game/fruit_juice_game.h"

#include <algorithm>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "engine/tween/tweens.h"
#include "framework/common/array_utils.h"
#include "framework/input/particle_system_event.h"

using engine::SceneObject;
using engine::Vec3;
using KivUtils::Common::ArrayUtils;
using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Sound::SoundManager;
using KivUtils::Visual::ObjectSequence;
using KivUtils::Visual::FadeScreen::FadeScreen;
using KivUtils::Visual::FadeScreen::FadeState;

namespace {
// The y scale at which a round is won. With a juiceFillAmount of 0.3 the levels are 0.3, 0.6 and
// 0.9, so the third right tap wins. The right fruits of a round must add up to at least this much,
// or it cannot be finished.
constexpr float kFullLevel = 0.85f;
constexpr float kFillSeconds = 1.0f;
constexpr float kJuiceEffectSeconds = 1.0f;
constexpr float kGrowSeconds = 0.5f;
// Delay per fruit index: fruit 10 starts growing half a second after fruit 0.
constexpr float kGrowStagger = 0.05f;
constexpr float kFadeSpeed = 0.7f;
constexpr float kFadeDelay = 0.5f;
constexpr const char* kFadeLayer = "foreground9";

// Plays the effect template at the place; null without a template.
SceneObject* PlayEffect(const std::shared_ptr<engine::Prefab>& effect, Vec3 at) {
  return effect ? engine::Instantiate(*effect, at) : nullptr;
}
}  // namespace

void FruitJuiceGame::Describe(engine::Fields<FruitJuiceGame>& f) {
  f.Field("fruitTemplate", &FruitJuiceGame::fruitTemplate)
      .Field("juiceEffectTemplate", &FruitJuiceGame::juiceEffectTemplate)
      .Field("points", &FruitJuiceGame::points)
      .Field("juice", &FruitJuiceGame::juice)
      .Field("colorsDefinition", &FruitJuiceGame::colorsDefinition)
      .Field("fruitClips", &FruitJuiceGame::fruitClips)
      .Field("goodFXClip", &FruitJuiceGame::goodFXClip)
      .Field("badFXClip", &FruitJuiceGame::badFXClip)
      .Field("levelFinishClip", &FruitJuiceGame::levelFinishClip)
      .Field("badEffect", &FruitJuiceGame::badEffect)
      .Field("fullEffect", &FruitJuiceGame::fullEffect)
      .Field("relistenButton", &FruitJuiceGame::relistenButton)
      .Field("singleFruitsToAsk", &FruitJuiceGame::singleFruitsToAsk)
      .Field("mixedFruitsToAsk", &FruitJuiceGame::mixedFruitsToAsk)
      .Field("juiceFillAmount", &FruitJuiceGame::juiceFillAmount);
}

void FruitJuiceGame::Start() {
  // The reset comes before getInstance, so sManager and the clips added below belong to the
  // manager as it is after the reset.
  SoundManager::reset();
  sManager = SoundManager::getInstance();
  if (goodFXClip) goodFXSoundclip = sManager->addSound(goodFXClip, SoundManager::SFX);
  if (badFXClip) badFXSoundclip = sManager->addSound(badFXClip, SoundManager::SFX);
  if (levelFinishClip) levelFinishSoundclip = sManager->addSound(levelFinishClip, SoundManager::SFX);
  std::vector<std::shared_ptr<engine::AudioClip>> voice;
  for (const auto& c : fruitClips)
    if (c) voice.push_back(c);
  soundClips = sManager->addSounds(voice, SoundManager::VOICE);
  // Must run before the first round, which takes its question from the fruit names.
  ReadKindColors();

  fadeScreen = FadeScreen::CreateFadeScreen(FadeState::INVISIBLE, kFadeLayer);
  Listen(*fadeScreen, fadeScreen->FadeEvent, &FruitJuiceGame::OnFade);

  goodFruitRandom = Randomizer(0, kKinds - 1, false);
  firstGoodMixedFruitRandom = Randomizer(0, kKinds - 1, false);
  secondGoodMixedFruitRandom = Randomizer(0, kKinds - 1, false);

  if (relistenButton) KivUtils::Events::ListenToPointer(*this, relistenButton.get(), &FruitJuiceGame::Relisten);
  // The first round has no fade before it, so OnFade does not open the taps for it.
  canClick = true;
  StartSingleRound();
}

void FruitJuiceGame::ReadKindColors() {
  // Effect k of the juice template carries kind k's colour as its start colour, and child k of the fruit
  // template is kind k with its name; both are read from the templates without placing them.
  kindColors.assign(kKinds, engine::Color::White());
  kindNames.assign(kKinds, std::string());
  // Takes the entries of an ObjectSequence if the root has a filled one, otherwise the root's own
  // children. The order matters, because the position in this list is the kind.
  auto children = [](SceneObject& root) {
    if (const auto* s = root.GetComponent<ObjectSequence>(); s && !s->children.empty()) {
      std::vector<SceneObject*> out;
      for (const auto& c : s->children) out.push_back(c.get());
      return out;
    }
    return root.children();
  };
  if (juiceEffectTemplate) {
    engine::ReadTemplate(*juiceEffectTemplate, [&](SceneObject& root) {
      const auto effects = children(root);
      for (std::size_t k = 0; k < effects.size() && k < kindColors.size(); ++k)
        if (const auto* p = effects[k] ? effects[k]->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr)
          kindColors[k] = p->startColor;
    });
  } else {
    engine::Log::Warning("[FruitJuiceGame]No juice effect template: the juice stays white.");
  }
  if (fruitTemplate)
    engine::ReadTemplate(*fruitTemplate, [&](SceneObject& root) {
      const auto fruits = children(root);
      for (std::size_t k = 0; k < fruits.size() && k < kindNames.size(); ++k)
        if (fruits[k]) kindNames[k] = fruits[k]->name();
    });
}

std::string FruitJuiceGame::FruitName(int kind) const {
  if (kind < 0 || static_cast<std::size_t>(kind) >= kindNames.size()) return {};
  return kindNames[static_cast<std::size_t>(kind)];
}

engine::Color FruitJuiceGame::KindColor(int kind) const {
  if (kind < 0 || static_cast<std::size_t>(kind) >= kindColors.size()) return engine::Color::White();
  return kindColors[static_cast<std::size_t>(kind)];
}

// The order of the arguments counts: the first fruit picks the definition and the second the
// colour within it. A first fruit without a definition throws, which FruitClicked catches.
engine::Color FruitJuiceGame::MixedColor(JuiceFruitType first, JuiceFruitType second) const {
  for (const MixedColorDefinition& d : colorsDefinition)
    if (d.MainFruit == first) return d.GetJuiceColorByFruitCombination(second);
  throw engine::InvalidOperationException(MixedColorDefinition::kNoColor);
}

int FruitJuiceGame::KindOf(const ObjectSequence& fruit) { return static_cast<int>(fruit.CurrentChildIndex()); }

bool FruitJuiceGame::IsRightKind(int kind) const {
  return std::find(selectedGoodFruitIndexes.begin(), selectedGoodFruitIndexes.end(), kind) != selectedGoodFruitIndexes.end();
}

std::vector<SceneObject*> FruitJuiceGame::VisibleFruitPictures() const {
  std::vector<SceneObject*> out;
  for (const auto& fruit : spawnedFruits) {
    // Tapped fruits stay in spawnedFruits but are inactive, so they are passed over here until
    // ClearRound empties the list.
    if (!fruit || !fruit->sceneObject().activeSelf() || fruit->sceneObject().destroyPending()) continue;
    if (SceneObject* picture = fruit->CurrentChild()) out.push_back(picture);
  }
  return out;
}

void FruitJuiceGame::ClearRound() {
  for (const auto& fruit : spawnedFruits)
    if (fruit) engine::Destroy(&fruit->sceneObject());
  // The y scale is the level that FruitClicked reads back and adds to, so a round has to start
  // from 0. The colour stays until the first right tap, when nothing of it is visible.
  if (juice) juice->transform().SetLocalScale({1, 0, 0});
  selectedGoodFruitIndexes.clear();
  clickedFruitsIndexes.clear();
  clickedFruits.clear();
  spawnedFruits.clear();
  juiceColorChanged = false;
}

void FruitJuiceGame::SpawnFruit(int i, int kind, Randomizer& pointRandom) {
  if (!fruitTemplate) return;
  const SceneObject* point = points[static_cast<std::size_t>(pointRandom.getRandom())].get();
  const Vec3 at = point ? point->transform().position() : Vec3{};
  SceneObject* fruit = engine::Instantiate(*fruitTemplate, at);
  auto* sequence = fruit->GetComponent<ObjectSequence>();
  if (!sequence) {
    engine::Log::Error("[FruitJuiceGame]The fruit template has no ObjectSequence.");
    engine::Destroy(fruit);
    return;
  }
  spawnedFruits.emplace_back(sequence);
  engine::tween::Scale(fruit->transform(), 1.0f, kGrowSeconds)
      .From(0.0f)
      .SetDelay(static_cast<float>(i) * kGrowStagger)
      .SetEase(engine::Ease::OutBack);
  // The kind is set before CurrentChild is read, so the listener goes on the picture that is
  // really shown. FruitClicked finds its way back through the picture's parent.
  sequence->setCurrentChildIndex(static_cast<unsigned>(kind));
  if (SceneObject* picture = sequence->CurrentChild())
    KivUtils::Events::ListenToPointer(*this, picture, &FruitJuiceGame::FruitClicked);
}

void FruitJuiceGame::StartSingleRound() {
  ClearRound();
  ++round;
  const int a = goodFruitRandom.getRandom();
  Randomizer others(0, kKinds - 1, false);
  others.randomRule->addBlock(a);
  ArrayUtils::randomizeList(points);
  Randomizer pointRandom(points, false);
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    int kind = a;
    if (i >= kRightFruits) {
      if (!others.randomRule->hasNumbersLeft()) others.randomRule->Reset();
      kind = others.getRandom();
    }
    SpawnFruit(i, kind, pointRandom);
  }
  selectedGoodFruitIndexes = {a};
  askedJuiceString1 = askedJuiceString2 = FruitName(a);
  engine::Log::Info("Selected fruit: " + askedJuiceString1);
  PlayQuestion();
  // Counted when a round starts, so FinishRound compares against a number that includes the round
  // just played.
  ++askedFruitsSingle;
}

void FruitJuiceGame::StartMixedRound() {
  ClearRound();
  ++round;
  const int a = firstGoodMixedFruitRandom.getRandom();
  // Keeps the two asked fruits of this round different.
  secondGoodMixedFruitRandom.randomRule->addBlock(a);
  const int b = secondGoodMixedFruitRandom.getRandom();
  Randomizer others(0, kKinds - 1, false);
  others.randomRule->addBlock(a);
  others.randomRule->addBlock(b);
  ArrayUtils::randomizeList(points);
  Randomizer pointRandom(points, false);
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    // Right fruits alternate: indexes 0, 1, 2, 3 give a, b, a, b, so the two kinds differ in
    // number by at most one.
    int kind = i % 2 == 0 ? a : b;
    if (i >= kRightFruits) {
      if (!others.randomRule->hasNumbersLeft()) {
        // Both asked kinds are blocked again after the reset, so the fruits drawn next are still
        // other kinds.
        others.randomRule->Reset();
        others.randomRule->addBlock(a);
        others.randomRule->addBlock(b);
      }
      kind = others.getRandom();
    }
    SpawnFruit(i, kind, pointRandom);
  }
  selectedGoodFruitIndexes = {a, b};
  askedJuiceString1 = FruitName(a) + " and " + FruitName(b);
  // A voice clip may name the pair in either order, for example "Apple and Pear" or "Pear and
  // Apple"; PlayQuestion accepts both.
  askedJuiceString2 = FruitName(b) + " and " + FruitName(a);
  engine::Log::Info("Asking for: " + askedJuiceString1);
  PlayQuestion();
  ++askedFruitsMixed;
}

void FruitJuiceGame::PlayQuestion() {
  sManager->StopAll();
  std::shared_ptr<KivUtils::Sound::SoundClip> clip;
  // All clips are searched for the first wording before the second is tried, so the first wins if
  // both exist. Without a match the round goes on in silence, with a warning.
  for (const std::string* name : {&askedJuiceString1, &askedJuiceString2}) {
    for (const auto& c : soundClips)
      if (c && c->Name() == *name) {
        clip = c;
        break;
      }
    if (clip) break;
  }
  if (!clip) {
    engine::Log::Warning("[FruitJuiceGame]No voice clip named \"" + askedJuiceString1 + "\" or \"" + askedJuiceString2 + "\".");
    return;
  }
  sManager->Play(clip);
}

void FruitJuiceGame::Relisten(SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick) return;
  PlayQuestion();
}

void FruitJuiceGame::FruitClicked(SceneObject* picture, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick || !picture) return;
  engine::Transform* parent = picture->transform().parent();
  auto* fruit = parent ? parent->sceneObject().GetComponent<ObjectSequence>() : nullptr;
  if (!fruit) return;
  const int kind = KindOf(*fruit);
  // Together with hiding the fruit, this makes it count once, right or wrong.
  if (auto* events = picture->GetComponent<MouseEventSystem>()) events->MouseEvent.RemoveOwner(this);
  fruit->sceneObject().SetActive(false);
  const Vec3 at = fruit->transform().position();

  if (!IsRightKind(kind)) {
    engine::Log::Info("Bad!");
    CountWrongChoice();
    if (badFXSoundclip) sManager->Play(badFXSoundclip);
    PlayEffect(badEffect, at);
    return;
  }

  // The target is worked out from the juice's present height. Taps close until JuiceRisen, because
  // a tap during the rise would read a half-risen level and lose part of the fill.
  const float level = (juice ? juice->transform().localScale().y : 0.0f) + juiceFillAmount;
  canClick = false;
  if (juiceEffectTemplate) {
    SceneObject* splash = engine::Instantiate(*juiceEffectTemplate, at);
    if (auto* kinds = splash->GetComponent<ObjectSequence>()) kinds->setCurrentChildIndex(static_cast<unsigned>(kind));
    engine::Destroy(splash, kJuiceEffectSeconds);
  }
  if (juice)
    engine::tween::ScaleY(juice->transform(), level, kFillSeconds).OnComplete([this, level] { JuiceRisen(level); });
  else
    JuiceRisen(level);
  if (goodFXSoundclip) sManager->Play(goodFXSoundclip);
  try {
    // Comes after the rise has been started, so a missing mix colour cannot stop the round.
    ColourJuice(kind, picture);
  } catch (const engine::InvalidOperationException& e) {
    // The juice has risen already; the round goes on in the colour it had.
    engine::Log::Exception(e);
  }
}

void FruitJuiceGame::ColourJuice(int kind, SceneObject* picture) {
  if (!juice) return;
  if (selectedGoodFruitIndexes.size() < 2) {
    juice->color = KindColor(kind);
    return;
  }
  // True on the first tap of this kind in a mixed round. With fruits 2 and 5 asked, tapping 2
  // gives the colour of 2, tapping 2 again keeps it, and tapping 5 brings the mix.
  const bool first = std::find(clickedFruitsIndexes.begin(), clickedFruitsIndexes.end(), kind) == clickedFruitsIndexes.end();
  if (!first) {
    if (!juiceColorChanged) juice->color = KindColor(kind);
    return;
  }
  clickedFruitsIndexes.push_back(kind);
  clickedFruits.emplace_back(picture);
  if (juiceColorChanged) return;
  if (clickedFruitsIndexes.size() == 2) {
    // Set before MixedColor, which can throw. The colour then stays as it was for the rest of the
    // round, and later taps do not try the mix again or go back to a single fruit's colour.
    juiceColorChanged = true;
    auto typeOf = [](const engine::Ref<SceneObject>& p) {
      const JuiceFruit* f = p ? p->GetComponent<JuiceFruit>() : nullptr;
      return f ? f->type : JuiceFruitType::PRUNE;
    };
    // The fruit tapped first is the main one for the lookup, so tapping in the other order uses
    // another definition.
    juice->color = MixedColor(typeOf(clickedFruits[0]), typeOf(clickedFruits[1]));
    return;
  }
  juice->color = KindColor(kind);
}

// Below the full level the same round goes on. At the full level canClick stays false through the
// celebration and the fade, until OnFade sees the screen clear again.
void FruitJuiceGame::JuiceRisen(float level) {
  if (level < kFullLevel) {
    canClick = true;
    return;
  }
  if (levelFinishSoundclip) sManager->Play(levelFinishSoundclip);
  SceneObject* effect = PlayEffect(fullEffect, Vec3{});
  auto* done = effect ? effect->GetComponent<KivUtils::Events::ParticleSystemEvent>() : nullptr;
  if (!done) {
    // Without an effect to wait for, the round ends on the next frame.
    Invoke([this] { FinishRound(); }, 0);
    return;
  }
  Listen(*done, done->ParticleSystemDone, [this](KivUtils::Events::ParticleSystemEvent*) { FinishRound(); });
}

void FruitJuiceGame::FinishRound() {
  // With singleFruitsToAsk 2, the first finish compares 1 with 2 and fades to another single
  // round; the second compares 2 with 2 and moves on to the mixed rounds. If mixedFruitsToAsk is
  // 0, the game ends there instead.
  if (askedFruitsSingle >= singleFruitsToAsk) {
    changedToMixedFruits = true;
  } else {
    Fade();
    return;
  }
  if (askedFruitsMixed < mixedFruitsToAsk) {
    Fade();
    return;
  }
  engine::Log::Info("END GAME!");
  Die();
}

void FruitJuiceGame::Fade() {
  // Set before the fade begins, because OnFade ignores events while it is false.
  fading_ = true;
  fadeScreen->FadeInOut(kFadeSpeed, kFadeDelay);
}

void FruitJuiceGame::OnFade(FadeScreen*, FadeState state) {
  if (!fading_) return;
  // VISIBLE means the fade screen covers the game, so fruits and juice are replaced unseen.
  // INVISIBLE means it has gone, and only then are taps accepted.
  if (state == FadeState::VISIBLE) {
    if (changedToMixedFruits) StartMixedRound();
    else StartSingleRound();
  } else if (state == FadeState::INVISIBLE) {
    fading_ = false;
    canClick = true;
  }
}

namespace {
// A grown fruit on screen of a right kind (right = true) or of another kind.
SceneObject* GrownFruit(const FruitJuiceGame& game, bool right) {
  for (SceneObject* picture : game.VisibleFruitPictures()) {
    const auto* fruit = picture->transform().parent()->sceneObject().GetComponent<ObjectSequence>();
    if (!fruit || game.IsRightKind(FruitJuiceGame::KindOf(*fruit)) != right) continue;
    // A fruit still growing in is too small to be seen and tapped.
    if (fruit->transform().localScale().x < 0.6f) continue;
    return picture;
  }
  return nullptr;
}
}  // namespace

AutoPlayStep FruitJuiceGame::NextAutoPlayStep() const {
  if (ended()) return AutoPlayStep::Wait("the game has ended");
  if (!canClick) return AutoPlayStep::Wait("the juice fills or the round changes");
  if (SceneObject* picture = GrownFruit(*this, true)) return AutoPlayStep::TapOn(*picture);
  return AutoPlayStep::Wait("no right fruit is on screen yet");
}

AutoPlayStep FruitJuiceGame::WrongAutoPlayStep() const {
  // Uses the same conditions as a right step, so a wrong tap is offered only when a right one is
  // possible as well.
  const AutoPlayStep right = NextAutoPlayStep();
  if (right.kind != AutoPlayStep::Kind::Tap) return right;
  SceneObject* picture = GrownFruit(*this, false);
  if (!picture) return AutoPlayStep::NoWrongChoice("every fruit shown is right");
  AutoPlayStep step = AutoPlayStep::TapOn(*picture);
  step.what = "wrong: " + picture->name();
  return step;
}

// The round number keeps the text different when two rounds ask for the same fruit.
std::string FruitJuiceGame::AutoPlayQuestion() const { return "round " + std::to_string(round) + ": " + askedJuiceString1; }
