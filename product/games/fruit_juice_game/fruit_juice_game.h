#pragma once
// The fruit juice game: fruits pop up all over the screen, a voice names the fruit (in the last round
// two fruits) the juice is made of, each right fruit tapped raises and colours the juice in the glass, a
// wrong one only vanishes. A full glass ends the round behind a fade to black; three single-fruit rounds,
// then one two-fruit round whose colour comes from the mixture table, then the game ends.
//
// A round: spawned (taps taken at once, while the fruits still grow) -> each right tap fills for 1 s
// with taps refused -> full (celebration, taps refused) -> fade: covered, the next round is built;
// clear, taps are taken again.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "framework/gameutil/randomizer.h"
#include "framework/input/mouse_events.h"
#include "framework/sound/sound_manager.h"
#include "framework/visual/fade_screen.h"
#include "framework/visual/object_sequence.h"
#include "product/games/fruit_juice_game/juice_fruit.h"
#include "product/shell/custom_main_game_script.h"

class FruitJuiceGame : public CustomMainGameScript {
 public:
  static constexpr int kKinds = 8;
  // Fruits of the asked kind (or alternating a and b) in every round; the rest are other kinds.
  static constexpr int kRightFruits = 7;

  // ---- set in the scene ----
  // An object sequence with one child per kind, in kind order; each child carries a JuiceFruit, and its
  // name is the fruit's name in the voice clips.
  std::shared_ptr<engine::Prefab> fruitTemplate;
  // An object sequence with one particle effect per kind; effect k's start colour is kind k's juice.
  std::shared_ptr<engine::Prefab> juiceEffectTemplate;
  std::vector<engine::Ref<engine::SceneObject>> points;
  // The juice in the glass; its vertical scale is the fill level.
  engine::Ref<engine::SpriteRenderer> juice;
  std::vector<MixedColorDefinition> colorsDefinition;
  // Named like the fruits and like the pairs ("<a> and <b>", in one order or the other).
  std::vector<std::shared_ptr<engine::AudioClip>> fruitClips;
  std::shared_ptr<engine::AudioClip> goodFXClip;
  std::shared_ptr<engine::AudioClip> badFXClip;
  std::shared_ptr<engine::AudioClip> levelFinishClip;
  std::shared_ptr<engine::Prefab> badEffect;
  std::shared_ptr<engine::Prefab> fullEffect;
  engine::Ref<engine::SceneObject> relistenButton;
  int singleFruitsToAsk = 3;
  int mixedFruitsToAsk = 1;
  float juiceFillAmount = 0.15f;

  // ---- state, readable by anyone ----
  KivUtils::GameUtil::Randomizer goodFruitRandom;
  KivUtils::GameUtil::Randomizer firstGoodMixedFruitRandom;
  KivUtils::GameUtil::Randomizer secondGoodMixedFruitRandom;
  // The kinds that count as right in this round.
  std::vector<int> selectedGoodFruitIndexes;
  // The distinct right kinds tapped in a mixed round, in tap order, and their pictures.
  std::vector<int> clickedFruitsIndexes;
  std::vector<engine::Ref<engine::SceneObject>> clickedFruits;
  // The fruits of the round (object sequences).
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> spawnedFruits;
  bool juiceColorChanged = false;
  int askedFruitsSingle = 0;
  int askedFruitsMixed = 0;
  bool changedToMixedFruits = false;
  std::string askedJuiceString1;
  std::string askedJuiceString2;
  bool canClick = true;
  // Rounds built so far (1 during the first).
  int round = 0;
  KivUtils::Visual::FadeScreen::FadeScreen* fadeScreen = nullptr;
  // The juice colour of each kind, read from the juice effect template.
  std::vector<engine::Color> kindColors;
  // The name of each kind (its child's name in the fruit template), as the voice clips use it.
  std::vector<std::string> kindNames;

  KivUtils::Sound::SoundManager* sManager = nullptr;
  std::vector<std::shared_ptr<KivUtils::Sound::SoundClip>> soundClips;
  std::shared_ptr<KivUtils::Sound::SoundClip> goodFXSoundclip;
  std::shared_ptr<KivUtils::Sound::SoundClip> badFXSoundclip;
  std::shared_ptr<KivUtils::Sound::SoundClip> levelFinishSoundclip;

  void Start() override;

  void FruitClicked(engine::SceneObject* picture, KivUtils::Events::MouseEventType type);
  void Relisten(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void PlayQuestion();
  // The mixture of a first and a second kind from the table; "No color definition found" (an
  // invalid-operation error) when the table has no entry for the first kind or none for the second.
  engine::Color MixedColor(JuiceFruitType first, JuiceFruitType second) const;
  // The juice colour of a kind.
  engine::Color KindColor(int kind) const;
  // The fruit's shown kind, or -1 for an object that is not a fruit of this round.
  static int KindOf(const KivUtils::Visual::ObjectSequence& fruit);
  // The round's fruits still on screen, and the picture each shows.
  std::vector<engine::SceneObject*> VisibleFruitPictures() const;
  bool IsRightKind(int kind) const;

  // Taps a visible right fruit once taps are taken and the fruit has grown enough to be seen.
  AutoPlayStep NextAutoPlayStep() const override;
  // A grown fruit of another kind.
  AutoPlayStep WrongAutoPlayStep() const override;
  // "round 2: mar": the round and the fruits asked.
  std::string AutoPlayQuestion() const override;

  static void Describe(engine::Fields<FruitJuiceGame>& f);

 private:
  void ClearRound();
  // Fruit i at the next point drawn, showing the kind.
  void SpawnFruit(int i, int kind, KivUtils::GameUtil::Randomizer& pointRandom);
  void StartSingleRound();
  void StartMixedRound();
  void ColourJuice(int kind, engine::SceneObject* picture);
  void JuiceRisen(float level);
  void FinishRound();
  void Fade();
  void OnFade(KivUtils::Visual::FadeScreen::FadeScreen* screen, KivUtils::Visual::FadeScreen::FadeState state);
  std::string FruitName(int kind) const;
  void ReadKindColors();

  bool fading_ = false;
};
ENGINE_COMPONENT(FruitJuiceGame, CustomMainGameScript)
