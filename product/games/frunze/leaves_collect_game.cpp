/*
 * Runs two colour tasks over one endless stream of leaves. ShowQuestion draws the colour and
 * starts the spawning loop the first time; each leaf reports its clicks to OnLeafClick, which
 * counts right ones and bursts wrong ones. When the count is reached and a colour is left,
 * taskChanged is set and the next question waits until the last leaf lands in its box; with no
 * colour left the game ends on the click itself.
 */
#include "product/games/frunze/leaves_collect_game.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"

using KivUtils::Events::MouseEventType;
using KivUtils::GameUtil::Randomizer;

void LeavesCollectGame::Describe(engine::Fields<LeavesCollectGame>& f) {
  f.Field("badEffect", &LeavesCollectGame::badEffect)
      .Field("particleSystem", &LeavesCollectGame::particleSystem)
      .Field("path1", &LeavesCollectGame::path1)
      .Field("path2", &LeavesCollectGame::path2)
      .Field("background", &LeavesCollectGame::background)
      .Field("yellowBox", &LeavesCollectGame::yellowBox)
      .Field("redBox", &LeavesCollectGame::redBox)
      .Field("leavesTemplate", &LeavesCollectGame::leavesTemplate)
      .Field("spawnRepeatTime", &LeavesCollectGame::spawnRepeatTime)
      .Field("pathTime", &LeavesCollectGame::pathTime)
      .Field("levelLeavesCount", &LeavesCollectGame::levelLeavesCount)
      .Field("levelFinishClip", &LeavesCollectGame::endGameFXClip)
      .Field("relistenButton", &LeavesCollectGame::reListenButton);
}

void LeavesCollectGame::SetUpGame() {
  if (!leavesTemplate) throw engine::InvalidOperationException("LeavesCollectGame needs a leaf template!");
  // Spawn places the leaf on the first waypoint and hands on the rest, so two is the fewest that
  // leaves it somewhere to drift to.
  if (path1.size() < 2 || path2.size() < 2)
    throw engine::InvalidOperationException("LeavesCollectGame: each path needs at least two waypoints!");
  taskRandom.emplace(0, 1);
  leavesRandom.emplace(0, 1, true);
  // The first task is set by the first question; the leaves start coming at once after it.
}

void LeavesCollectGame::ShowQuestion() {
  // The drawn number is used as enum value and background child here and as clip index in
  // QuestionClip, so all three must keep the order yellow 0, red 1.
  const int colour = taskRandom->getRandom();
  leavesType = static_cast<LeavesType>(colour);
  currentBox = leavesType == LeavesType::RED ? redBox : yellowBox;
  if (yellowBox) yellowBox->SetActive(false);
  if (redBox) redBox->SetActive(false);
  if (currentBox) currentBox->SetActive(true);
  if (background) background->setCurrentChildIndex(colour);
  // A new task needs its own counter before its leaves are clicked, because OnLeafClick raises the
  // last entry.
  countedPerTask.push_back(0);
  // The loop runs on through the change of colour, so starting it again for a later question would
  // double the leaves.
  if (round == 1) StartRoutine(Spawning());
}

std::string LeavesCollectGame::QuestionClip() const {
  const auto i = static_cast<std::size_t>(leavesType);
  return i < clips.size() && clips[i] ? clips[i]->name : std::string{};
}

void LeavesCollectGame::PlayQuestion() {
  // The colour's clip, without cutting the sound of the colour just completed.
  if (auto clip = VoiceClip(QuestionClip())) PlaySound(clip);
}

engine::Routine LeavesCollectGame::Spawning() {
  while (!isGameFinished) {
    Spawn(path1);
    Spawn(path2);
    co_yield engine::wait::Seconds{spawnRepeatTime};
  }
}

void LeavesCollectGame::Spawn(const std::vector<engine::Vec3>& path) {
  engine::SceneObject* o = engine::Instantiate(*leavesTemplate, path.front());
  auto* leaf = o->GetComponent<Leaves>();
  if (!leaf) throw engine::InvalidOperationException("LeavesCollectGame: the leaf template has no Leaves!");
  Listen(*o, leaf->LeavesClick, &LeavesCollectGame::OnLeafClick);
  Listen(*o, leaf->OnLeavesDestroy, &LeavesCollectGame::OnLeafLanded);
  const float v = engine::Random::Range(0.0f, 1.0f);
  // A draw of 0.4 gives the asked colour; 0.8 goes to leavesRandom, which may give either colour.
  // The asked one is read back with getLastBlock because another getRandom would use up a task.
  const int colour = v < kAskedColourShare ? taskRandom->randomRule->getLastBlock() : leavesRandom->getRandom();
  leaf->Init(std::vector<engine::Vec3>(path.begin() + 1, path.end()), pathTime, colour);
  spawnedLeaves.emplace_back(leaf);
  spawnLog.push_back({static_cast<LeavesType>(colour), leavesType});
}

void LeavesCollectGame::OnLeafClick(LeavesType type, Leaves* leaf) {
  if (isGameFinished || !leaf) return;
  const engine::Vec3 at = leaf->transform().position();
  // A wrong leaf costs no progress: leavesCount stays as it is and only the leaf goes.
  if (type != leavesType) {
    CountWrongChoice();
    PlayBad();
    PlayEffect(badEffect, at);
    engine::Destroy(&leaf->sceneObject());
    return;
  }
  PlayEffect(goodEffect, at);
  ++leavesCount;
  ++countedPerTask.back();
  leaf->JumpToBox(currentBox.get());
  if (leavesCount < levelLeavesCount) {
    PlayGood();
  } else if (taskRandom->randomRule->hasNumbersLeft()) {
    PlayEnd();
    PlayEffect(particleSystem, {0, 0, 0});
    taskChanged = true;
    // The clicked leaf is spared because its landing asks the next question. Others still jumping
    // are killed too, and as Kill raises no landing event, none of them can ask it early.
    for (const auto& other : spawnedLeaves)
      if (other && other.get() != leaf) other->Kill();
    PlayGood();
  } else {
    PlayEnd();
    PlayEffect(particleSystem, {0, 0, 0});
    CancelInvoke();
    isGameFinished = true;
    canClick = false;
    // Here the clicked leaf goes as well: no question follows, so nothing waits for its landing.
    for (const auto& other : spawnedLeaves)
      if (other) other->Kill();
    engine::Log::Info("END GAME GOOD!");
    Die();
  }
}

void LeavesCollectGame::OnLeafLanded() {
  // Every right leaf lands here, but just the one that completed a colour finds the flag set. With
  // a count of five, the first four landings do nothing.
  if (!taskChanged) return;
  taskChanged = false;
  leavesCount = 0;
  DoAsk();
}

void LeavesCollectGame::Relisten(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK || isGameFinished || IsPlaying(QuestionClip())) return;
  PlayQuestion();
}

Leaves* LeavesCollectGame::CatchableLeaf(bool asked) const {
  Leaves* best = nullptr;
  for (const auto& leaf : spawnedLeaves) {
    // A destroyed leaf can still be in the list while its removal is pending, and a jumping one
    // has IsClickable false; neither would answer a tap.
    if (!leaf || leaf->sceneObject().destroyPending() || !leaf->IsClickable || (leaf->leaveType == leavesType) != asked) continue;
    const engine::Vec3 p = leaf->transform().position();
    // On screen, and not about to leave it.
    if (p.x < -7.5f || p.x > 7.5f || p.y < -4.5f || p.y > 4.5f) continue;
    // Of several candidates the leftmost is taken.
    if (!best || p.x < best->transform().position().x) best = leaf.get();
  }
  return best;
}

AutoPlayStep LeavesCollectGame::NextAutoPlayStep() const {
  if (isGameFinished) return AutoPlayStep::Wait("the game is over");
  Leaves* leaf = CatchableLeaf();
  if (!leaf || !leaf->picture()) return AutoPlayStep::Wait("no leaf of the asked colour on screen");
  return AutoPlayStep::TapOn(*leaf->picture());
}

AutoPlayStep LeavesCollectGame::WrongAutoPlayStep() const {
  if (isGameFinished) return AutoPlayStep::Wait("the game is over");
  Leaves* leaf = CatchableLeaf(false);
  if (!leaf || !leaf->picture()) return AutoPlayStep::Wait("no leaf of the other colour on screen");
  AutoPlayStep step = AutoPlayStep::TapOn(*leaf->picture());
  step.what = "wrong: a leaf of the other colour";
  return step;
}
