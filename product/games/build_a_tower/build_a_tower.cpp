/*
 * Builds a tower block by block: the child picks the chooser with the size and colour of the
 * current block, and that block then drops into place. SetUpGame draws one tower, colours its
 * blocks and hides them; ShowQuestion then dresses the choosers around the block at blockIndex.
 * Celebrate drops the block and advances blockIndex, which HasNextQuestion compares with the
 * tower's length. Choosers 0 and 2 stand for big blocks, 1 and 3 for small ones. Colours are
 * passed around as child indices, so blocks and choosers must list them in the same order.
 */
#include "product/games/build_a_tower/build_a_tower.h"

#include <cctype>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "product/games/common/redraw.h"

using engine::SceneObject;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Visual::ObjectSequence;

namespace {
constexpr float kSlideFromX = 10.0f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kFallFromY = 7.0f;
constexpr float kFallSeconds = 0.75f;
constexpr float kNextBlockDelay = 1.0f;

std::string Lower(std::string s) {
  // The cast to unsigned char is required, because tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Handed out in this order to the colours of chooser 0 and then of chooser 1. With four colours
// each, the third colour of chooser 1 gets entry 6, "cub verde mic"; reordering either list
// attaches the wrong voice.
const std::vector<std::string> BuildATower::soundsOriginal = {
    "cub rosu mare", "cub albastru mare", "cub verde mare", "cub galben mare",
    "cub rosu mic",  "cub albastru mic",  "cub verde mic",  "cub galben mic"};

void BuildATower::Describe(engine::Fields<BuildATower>& f) {
  f.Field("sets", &BuildATower::sets)
      .Field("setBlocks", &BuildATower::setBlocks)
      .Field("blocksToClick", &BuildATower::blocksToClick)
      .Field("flags", &BuildATower::flags);
}

// A name without "big" in it, in whatever case, counts as small.
bool BuildATower::IsBig(const std::string& name) { return Lower(name).find("big") != std::string::npos; }

std::string BuildATower::ColourName(ObjectSequence& s) {
  const SceneObject* c = s.CurrentChild();
  return c ? c->name() : std::string();
}

const std::vector<engine::Ref<ObjectSequence>>& BuildATower::Blocks() const {
  // A lasting empty list, so that a reference can be returned even before a tower has been drawn.
  static const std::vector<engine::Ref<ObjectSequence>> none;
  if (setIndex < 0 || static_cast<std::size_t>(setIndex) >= setBlocks.size()) return none;
  return setBlocks[static_cast<std::size_t>(setIndex)].array;
}

ObjectSequence* BuildATower::CurrentBlock() const {
  const auto& blocks = Blocks();
  // Also null once the last block has fallen, when blockIndex equals the number of blocks.
  if (blockIndex < 0 || static_cast<std::size_t>(blockIndex) >= blocks.size()) return nullptr;
  return blocks[static_cast<std::size_t>(blockIndex)].get();
}

void BuildATower::SetUpGame() {
  bool complete = sets && !sets->children.empty() && setBlocks.size() >= sets->children.size() && blocksToClick.size() == 4;
  for (const auto& chooser : blocksToClick) complete = complete && chooser && !chooser->children.empty();
  for (const auto& tower : setBlocks) {
    complete = complete && !tower.array.empty();
    for (const auto& block : tower.array) complete = complete && block && !block->children.empty();
  }
  if (!complete) throw engine::InvalidOperationException("BuildATower needs its towers, their blocks and four choosers!");

  rndSet = Randomizer(sets->children, false);
  rndBlock = Randomizer(blocksToClick[0]->children, true);
  chooserX.clear();
  chooserY.clear();
  for (const auto& chooser : blocksToClick) {
    // The resting x and y are stored before anything moves; later questions shift and slide the
    // choosers, so their current positions cannot serve.
    chooserX.push_back(chooser->transform().position().x);
    chooserY.push_back(chooser->transform().position().y);
    MakeClickable(chooser.get());
  }
  shapeSoundsMap.clear();
  std::size_t next = 0;
  for (int c : {0, 1})
    for (const auto& colour : blocksToClick[static_cast<std::size_t>(c)]->children)
      if (colour && next < soundsOriginal.size())
        shapeSoundsMap[blocksToClick[static_cast<std::size_t>(c)]->sceneObject().name() + " - " + colour->name()] =
            soundsOriginal[next++];

  // The tower of this game: its blocks get their colours and wait hidden.
  blockIndex = 0;
  // Blocks() depends on setIndex, so the tower has to be drawn before its blocks are coloured
  // below.
  setIndex = rndSet.getRandom();
  sets->setCurrentChildIndex(setIndex);
  // The flag stays hidden until End shows it on the finished tower; a tower without a flag entry
  // is accepted.
  if (static_cast<std::size_t>(setIndex) < flags.size() && flags[static_cast<std::size_t>(setIndex)])
    flags[static_cast<std::size_t>(setIndex)]->SetActive(false);
  for (const auto& block : Blocks()) {
    block->setCurrentChildIndex(rndBlock.getRandom());
    block->sceneObject().SetActive(false);
  }
}

void BuildATower::ShowQuestion() {
  rndBlock.randomRule->Reset();
  ObjectSequence* block = CurrentBlock();
  const int colour = static_cast<int>(block->CurrentChildIndex());
  const float r1 = engine::Random::value(), r2 = engine::Random::value();
  int bigSlot, smallSlot;
  // Picks one big and one small chooser for the block's colour; the other two get different
  // colours, so just one chooser fits in both size and colour. For a big block, r1 = 0.7 and r2 =
  // 0.2 give bigSlot 0 and smallSlot 3: chooser 0 is right, 3 has the wrong size, and 1 and 2 the
  // wrong colour.
  if (IsBig(block->sceneObject().name())) {
    bigSlot = r1 > 0.5f ? 0 : 2;
    smallSlot = r2 > 0.5f ? 1 : 3;
  } else {
    smallSlot = r1 > 0.5f ? 1 : 3;
    bigSlot = r2 > 0.5f ? 0 : 2;
  }
  for (int c = 0; c < 4; ++c) {
    ObjectSequence* chooser = blocksToClick[static_cast<std::size_t>(c)].get();
    // Brings back choosers hidden by MarkWrong or NextQuestion.
    chooser->sceneObject().SetActive(true);
    if (blockIndex < kSizeOnlyBlocks) {
      // Only the size is asked: choosers 0 and 1 in the block's colour.
      if (c < 2) chooser->setCurrentChildIndex(colour);
      else chooser->sceneObject().SetActive(false);
    } else if (c == bigSlot || c == smallSlot) {
      chooser->setCurrentChildIndex(colour);
    } else {
      // With a single colour, the redraw below could never find a different one.
      if (chooser->children.size() < 2)
        throw engine::InvalidOperationException("BuildATower needs at least two colours for the other choosers!");
      chooser->setCurrentChildIndex(RedrawWhile([&] { return rndBlock.getRandom(); }, [&](int k) { return k == colour; },
                                                "BuildATower found no other colour for a chooser!"));
    }
    // Two choosers (size only) stand in the middle of the choosers' place, between its two rows, rather
    // than in the top row over an empty bottom one; four stand in their own rows.
    auto& t = chooser->transform();
    // Worked out from the stored rows, so repeated questions do not drift: rows at 2 and -2 would
    // put the pair at 0.
    const float y = blockIndex < kSizeOnlyBlocks ? (chooserY[0] + chooserY[2]) / 2 : chooserY[static_cast<std::size_t>(c)];
    t.SetPosition({t.position().x, y, t.position().z});
    if (chooser->sceneObject().activeSelf())
      engine::tween::MoveX(chooser->transform(), chooserX[static_cast<std::size_t>(c)], kSlideSeconds)
          .From(kSlideFromX)
          .SetEase(engine::Ease::OutExpo);
  }
  // Must equal a key built in SetUpGame, case included, so a block has to be named exactly like
  // chooser 0 or 1 for its voice to be found.
  askedShape = block->sceneObject().name() + " - " + ColourName(*block);
  engine::Log::Info("Asked block: " + askedShape);
  if (!shapeSoundsMap.count(askedShape)) engine::Log::Warning("BuildATower has no clip for the block " + askedShape);
}

std::string BuildATower::QuestionClip() const {
  auto it = shapeSoundsMap.find(askedShape);
  return it == shapeSoundsMap.end() ? std::string() : it->second;
}

bool BuildATower::IsRight(SceneObject* picture) const {
  const ObjectSequence* block = CurrentBlock();
  const auto* chooser = picture ? picture->GetComponent<ObjectSequence>() : nullptr;
  if (!block || !chooser) return false;
  // The name carries the size and the child index the colour, and both must agree.
  return Lower(picture->name()) == Lower(block->sceneObject().name()) &&
         chooser->CurrentChildIndex() == block->CurrentChildIndex();
}

SceneObject* BuildATower::RightAnswer() const {
  // Hidden choosers are passed over: those left out of a size-only question and those already
  // tapped wrongly.
  for (const auto& chooser : blocksToClick)
    if (chooser && chooser->sceneObject().activeInHierarchy() && IsRight(&chooser->sceneObject()))
      return &chooser->sceneObject();
  return nullptr;
}

// The chooser stays away for the rest of this question, leaving fewer to choose from.
void BuildATower::MarkWrong(SceneObject* picture) { picture->SetActive(false); }

void BuildATower::Celebrate(SceneObject*) {
  ObjectSequence* block = CurrentBlock();
  block->sceneObject().SetActive(true);
  // The block's own height is where the fall ends, so it is read before the tween starts from
  // kFallFromY.
  const float y = block->transform().position().y;
  engine::tween::MoveY(block->transform(), y, kFallSeconds).From(kFallFromY).SetEase(engine::Ease::InOutExpo).OnComplete([this] {
    // Advanced before QuestionDone, so that HasNextQuestion already refers to the block after this
    // one.
    ++blockIndex;
    QuestionDone();
  });
}

// The length of the drawn tower decides: with five blocks, the game goes on until blockIndex
// reaches 5.
bool BuildATower::HasNextQuestion() const { return static_cast<std::size_t>(blockIndex) < Blocks().size(); }

void BuildATower::NextQuestion() {
  for (const auto& chooser : blocksToClick) chooser->sceneObject().SetActive(false);
  Invoke([this] { DoAsk(); }, kNextBlockDelay);
}

void BuildATower::End() {
  if (static_cast<std::size_t>(setIndex) < flags.size() && flags[static_cast<std::size_t>(setIndex)])
    flags[static_cast<std::size_t>(setIndex)]->SetActive(true);
  QuestionGame::End();
}

// Hidden choosers do not count, as ShowQuestion starts a slide only for active ones.
bool BuildATower::ChoosersMoving() const {
  for (const auto& chooser : blocksToClick)
    if (chooser && chooser->sceneObject().activeSelf() && engine::tween::IsTweening(chooser->transform())) return true;
  return false;
}

AutoPlayStep BuildATower::NextAutoPlayStep() const {
  // Taps may already be accepted while the choosers slide, so automatic play waits for them to
  // come to rest.
  if (canClick && ChoosersMoving()) return AutoPlayStep::Wait("the choosers slide in");
  return QuestionGame::NextAutoPlayStep();
}
