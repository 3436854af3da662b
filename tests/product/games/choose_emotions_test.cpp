// The emotions game (cap1game1): played from its menu button and from chapter 1 to the closing scene,
// every question showing the asked face, the same character with an emotion of the other pair and the
// other character; a wrong face sounds once and turns grey until it is shown again; taps and relisten
// before the heads have arrived do nothing, relisten afterwards replays even while the question plays.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "framework/interface/chapters/capitol_interface.h"
#include "framework/visual/kiv_grayscale.h"
#include "framework/visual/object_sequence.h"
#include "product/games/choose_emotions/choose_emotions.h"
#include "tests/product/games/question_games_support.h"

using namespace engine;
using KivUtils::Visual::KIVGrayscale;
using KivUtils::Visual::ObjectSequence;

namespace {

// What small head i shows, read from its sequences: {character, emotion}.
std::pair<int, int> Shown(const ChooseEmotions& g, int i) {
  // A head is a sequence of characters, and each character is itself a sequence of emotions. The
  // outer index picks which inner sequence to read, so the emotion index of the character not on
  // view never enters the result.
  const int character = static_cast<int>(g.smallHeads[i]->CurrentChildIndex());
  const int emotion = static_cast<int>(g.smallChildrenHeads[i].array[character]->CurrentChildIndex());
  return {character, emotion};
}

SpriteRenderer* ShownFace(const ChooseEmotions& g, int i) {
  const auto [character, emotion] = Shown(g, i);
  (void)emotion;
  // The renderer belongs to the picture on view at the time of the call. When a later question
  // makes the head show another picture, the returned pointer still refers to the old one, so
  // callers fetch it again each round.
  return g.smallChildrenHeads[i].array[character]->CurrentChild()->GetComponent<SpriteRenderer>();
}

// The three heads of a question: the asked face, the same character from the other pair, the other one.
void ExpectQuestionHeads(const ChooseEmotions& g) {
  // Guards the index before it is used below. Being an ASSERT inside a helper, it leaves only this
  // helper on failure, and the calling test goes on.
  ASSERT_GE(g.correctHeadIndex, 0);
  EXPECT_EQ(Shown(g, g.correctHeadIndex), std::make_pair(g.bigHeadIndex, g.goodChildHeadIndex));
  EXPECT_EQ(static_cast<int>(g.bigHead->CurrentChildIndex()), g.bigHeadIndex);
  EXPECT_EQ(static_cast<int>(g.bigHeadChildren[g.bigHeadIndex]->CurrentChildIndex()), g.goodChildHeadIndex);
  // The correct head is skipped, so the two counters must account for the two remaining heads, one
  // each. Two heads of the other character, for instance, would give 0 and 2 and fail both checks.
  int sameOtherPair = 0, otherCharacter = 0;
  for (int i = 0; i < 3; ++i) {
    if (i == g.correctHeadIndex) continue;
    const auto [character, emotion] = Shown(g, i);
    // Emotions 0 and 1 form one pair, 2 and 3 the other. If emotion 1 is asked, the same character
    // with 3 counts here, while the same character with 0 does not, as 1 and 0 lie on the same
    // side of the split.
    if (character == g.bigHeadIndex && (emotion < 2) != (g.goodChildHeadIndex < 2)) ++sameOtherPair;
    // With two characters, 1 minus the index swaps 0 and 1. The emotion of this head is left free.
    if (character == 1 - g.bigHeadIndex) ++otherCharacter;
  }
  EXPECT_EQ(sameOtherPair, 1);
  EXPECT_EQ(otherCharacter, 1);
}

std::string Clip(const ChooseEmotions& g) {
  // Clip numbers start at 1 while the emotion index starts at 0, so character 0 with emotion 2
  // gives "kemi_3".
  return std::string(g.bigHeadIndex == 0 ? "kemi_" : "dumo_") + std::to_string(g.goodChildHeadIndex + 1);
}

TEST(ChooseEmotions, PlayedFromTheMenuItAsksFourQuestionsAndEndsInTheClosingScene) {
  Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  // Seeded only once the menu is reached, so random draws made on the way there cannot shift the
  // questions of this run.
  Random::Seed(11);
  ASSERT_TRUE(qgames::StartFromMenu(h, "cap1game1"));
  auto* game = scenetest::FindInScene<ChooseEmotions>();
  ASSERT_NE(game, nullptr);
  int taps = 0;
  ASSERT_TRUE(qgames::PlayWith(h, *game, [&](const AutoPlayStep& step) {
    ++taps;
    ExpectQuestionHeads(*game);
    EXPECT_EQ(step.what, game->smallHeads[game->correctHeadIndex]->sceneObject().name());
    // Each question takes exactly one right tap, so the number of the question being asked equals
    // the taps counted so far, this one included.
    EXPECT_EQ(game->asked, taps);
    if (taps == 2) qgames::Picture(h, "cap1game1_question");
  }));
  EXPECT_EQ(taps, 4);
  EXPECT_EQ(h.CountLogs("Good click!"), 4);
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
  ASSERT_TRUE(qgames::OutroSpeaks(h, "c1o1"));
}

TEST(ChooseEmotions, StartedFromChapterOneItEndsInTheClosingSceneOfItsChapter) {
  Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  scenetest::Tap(h, "cap1");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol"));
  // A double tap on the chapter's element starts it.
  SceneObject* element = scenetest::Find("Capitol1/game1");
  ASSERT_NE(element, nullptr);
  h.Tap({element->transform().position().x, element->transform().position().y});
  h.Tap({element->transform().position().x, element->transform().position().y});
  ASSERT_TRUE(scenetest::Settle(h, "cap1game1", 1500));
  auto* game = scenetest::FindInScene<ChooseEmotions>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(qgames::PlayWith(h, *game, [&](const AutoPlayStep&) { ExpectQuestionHeads(*game); }));
  ASSERT_TRUE(qgames::OutroSpeaks(h, "c1o1"));
}

class ChooseEmotionsScene : public ::testing::Test {
 public:
  void SetUp() override {
    // The seed comes before the scene is opened, so that draws made while it starts are repeatable
    // too. A failed ASSERT in SetUp keeps the test body from running with a null game.
    Random::Seed(5);
    ASSERT_TRUE(qgames::Open(h, "cap1game1"));
    game = scenetest::FindInScene<ChooseEmotions>();
    ASSERT_NE(game, nullptr);
  }
  Harness h{Harness::ProductContent()};
  ChooseEmotions* game = nullptr;
};

TEST_F(ChooseEmotionsScene, AWrongFaceSoundsOnceTurnsGreyAndIsColouredWhenShownAgain) {
  ASSERT_TRUE(qgames::UntilOpen(h, *game, 1));
  // The next head round the circle is never the correct one: correct head 2 gives 0, correct head
  // 0 gives 1.
  const int wrong = (game->correctHeadIndex + 1) % 3;
  SpriteRenderer* face = ShownFace(*game, wrong);
  // Holds on to this one picture across the later rounds, when the head it belongs to may be
  // showing another.
  const Ref<SceneObject> greyed(&face->sceneObject());
  scenetest::Tap(h, game->smallHeads[wrong]->sceneObject());
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(scenetest::Playing("SFX"), std::vector<std::string>{"bad"});
  // A wrong answer leaves the question open, still the first one, so the right head can be tapped
  // further down.
  EXPECT_TRUE(game->canClick);
  EXPECT_EQ(game->asked, 1);
  ASSERT_NE(greyed->GetComponent<KIVGrayscale>(), nullptr);
  ASSERT_NE(face->material(), nullptr);
  EXPECT_FLOAT_EQ(face->material()->effectAmount(), 1);
  qgames::Picture(h, "cap1game1_grey_face");

  // The same face again: no second sound, no second marker.
  scenetest::Tap(h, game->smallHeads[wrong]->sceneObject());
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);
  EXPECT_EQ(greyed->GetComponents<KIVGrayscale>().size(), 1u);

  scenetest::Tap(h, game->smallHeads[game->correctHeadIndex]->sceneObject());
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  // Until the greyed picture is shown again: then it has its colours back.
  for (int round = 2; round <= 4; ++round) {
    // Each pass ends with a right tap, which is what brings the next question. After the pass for
    // round 4 no question is left and the scene changes.
    ASSERT_TRUE(qgames::UntilOpen(h, *game, round));
    bool shown = false;
    for (int i = 0; i < 3; ++i) {
      SpriteRenderer* f = ShownFace(*game, i);
      EXPECT_EQ(f->sceneObject().GetComponent<KIVGrayscale>(), nullptr) << "a shown face is still grey";
      // Compared by object and not by character and emotion, since each head has pictures of its
      // own.
      if (&f->sceneObject() == greyed.get()) {
        shown = true;
        EXPECT_EQ(f->material(), game->defaultMaterial);
      }
    }
    if (!shown) {
      EXPECT_NE(greyed->GetComponent<KIVGrayscale>(), nullptr) << "greyed until shown again";
    }
    scenetest::Tap(h, game->smallHeads[game->correctHeadIndex]->sceneObject());
  }
  ASSERT_TRUE(scenetest::Settle(h, "Outro", 900));
}

TEST_F(ChooseEmotionsScene, BeforeTheHeadsArriveTapsAndRelistenDoNothingThenRelistenReplaysWhilePlaying) {
  // Asks the sound manager anew at each call, so a later call sees what is audible then.
  auto voice = [] { return KivUtils::Sound::SoundManager::getInstance()->getAudibleSoundsByLayer("VOICE"); };
  h.Advance(0.3);
  ASSERT_FALSE(game->canClick);
  ASSERT_EQ(voice().size(), 1u);
  EXPECT_EQ(voice()[0]->Name(), Clip(*game));
  const float before = voice()[0]->Position();
  // The right head, where it is now on its way in, and relisten.
  SceneObject& right = game->smallHeads[game->correctHeadIndex]->sceneObject();
  // Taps the point where the head is at this moment of its move, so the tap is refused for its
  // timing and not for missing the head.
  h.Tap({right.transform().position().x, right.transform().position().y});
  scenetest::Tap(h, "RelistenButton");
  EXPECT_EQ(h.CountLogs("Good click!"), 0);
  EXPECT_EQ(h.CountLogs("Bad click!"), 0);
  ASSERT_EQ(voice().size(), 1u);
  // A clip that simply goes on has a growing position, while a restart would have thrown it back
  // towards 0.
  EXPECT_GT(voice()[0]->Position(), before) << "the question was started again";

  ASSERT_TRUE(qgames::UntilOpen(h, *game, 1));
  ExpectQuestionHeads(*game);
  // Without this the replay below would prove nothing about relistening during playback.
  ASSERT_EQ(voice().size(), 1u) << "the question still plays when the heads arrive";
  scenetest::Tap(h, "RelistenButton");
  ASSERT_EQ(voice().size(), 1u);
  // One voice at a position near 0 means the running clip was replaced, not overlaid by a second
  // copy.
  EXPECT_LT(voice()[0]->Position(), 0.1f);
}

TEST(ChooseEmotions, SeededRunsAlwaysShowTheAskedFaceTheOtherPairAndTheOtherCharacter) {
  Harness h(Harness::ProductContent());
  for (std::uint32_t seed : {21u, 22u, 23u}) {
    SCOPED_TRACE(seed);
    Random::Seed(seed);
    ASSERT_TRUE(qgames::Open(h, "cap1game1"));
    // One harness serves all three seeds, but every pass opens the scene again, so the game has to
    // be looked up afresh.
    auto* game = scenetest::FindInScene<ChooseEmotions>();
    ASSERT_NE(game, nullptr);
    std::set<std::string> asked;
    ASSERT_TRUE(qgames::PlayWith(
        h, *game,
        [&](const AutoPlayStep&) {
          ExpectQuestionHeads(*game);
          asked.insert(Clip(*game));
        },
        [&] { EXPECT_EQ(game->asked, 4); }));
    ASSERT_TRUE(scenetest::Settle(h, "Outro", 900));
  }
}

}  // namespace
