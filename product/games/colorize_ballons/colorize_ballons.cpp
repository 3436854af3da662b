/*
 * Runs a colouring game in which a balloon is painted with the tapped colour and delivered to one
 * of two children. ShowQuestion resets the one reused big balloon and draws a colour index, which
 * also selects the right paint pot and the voice clip. Celebrate paints the balloon, flies it to
 * the receiving child's next slot and, on landing, swaps it for the small balloon kept there. It
 * reports QuestionDone itself, so the next question cannot start while the balloon is in flight.
 */
#include "product/games/colorize_ballons/colorize_ballons.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"

using GameArrays::At;
using GameArrays::Entry;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Visual::ObjectSequence;

ColorizeBallons::ColorizeBallons() {
  toAsk = 6;
  moveTime = 0.6f;
}

void ColorizeBallons::Describe(engine::Fields<ColorizeBallons>& f) {
  f.Field("colorButtons", &ColorizeBallons::colorButtons)
      .Field("colors", &ColorizeBallons::colors)
      .Field("bigBaloon", &ColorizeBallons::bigBaloon)
      .Field("bigBaloonRenderers", &ColorizeBallons::bigBaloonRenderers)
      .Field("children", &ColorizeBallons::children)
      .Field("smallBaloons", &ColorizeBallons::smallBaloons)
      .Field("smallBaloonRenderers", &ColorizeBallons::smallBaloonRenderers);
}

void ColorizeBallons::SetUpGame() {
  // The index is drawn from colors but also used on colorButtons, so the two lists must run in
  // parallel.
  rndColor_.emplace(colors, true);
  for (std::size_t i = 0; i < colorButtons.size(); ++i) MakeClickable(&At(colorButtons, i, "colorButtons"));
  for (const auto& slots : smallBaloons)
    for (const auto& slot : slots.array)
      if (slot) slot->SetActive(false);
  // The first question flips the type, so the first balloon goes to either child.
  baloonType = engine::Random::Range(0, 2);
  // The count serves both as the index of the child's next free slot and as its picture index, so
  // both start at 0.
  childrenBaloonIndexes.assign(children.size(), 0);
  for (auto& child : children)
    if (child) child->setCurrentChildIndex(0);
}

void ColorizeBallons::ShowQuestion() {
  // Alternates 0 and 1, so six questions give each child three balloons; each then needs three
  // slots and pictures 0 to 3.
  baloonType = 1 - baloonType;
  ObjectSequence& big = *bigBaloon;
  big.setCurrentChildIndex(baloonType);
  // The previous delivery left the balloon hidden, coloured, shrunk to 0.4 and lying at a slot, so
  // each of these is undone here.
  big.sceneObject().SetActive(true);
  At(bigBaloonRenderers, baloonType, "bigBaloonRenderers").color = engine::Color::White();
  big.transform().SetPosition({0, 0, 0});
  big.transform().SetLocalScale({1, 1, 1});
  currentColorIndex = rndColor_->getRandom();
  engine::Log::Info("Color asked: " + At(colorButtons, currentColorIndex, "colorButtons").name());
}

std::string ColorizeBallons::QuestionClip() const {
  engine::SceneObject* button = RightAnswer();
  return button ? button->name() : std::string();
}

// Null before the first question; after that, a missing pot throws instead of giving null.
engine::SceneObject* ColorizeBallons::RightAnswer() const {
  if (currentColorIndex < 0) return nullptr;
  return &At(colorButtons, currentColorIndex, "colorButtons");
}

bool ColorizeBallons::IsRight(engine::SceneObject* picture) const { return picture && picture == RightAnswer(); }

void ColorizeBallons::Celebrate(engine::SceneObject*) {
  const engine::Color colour = Entry(colors, currentColorIndex, "colors");
  At(bigBaloonRenderers, baloonType, "bigBaloonRenderers").color = colour;
  // Copied because the landing callback runs later and must use the child and colour of this
  // question, not whatever the members hold by then.
  const int child = baloonType;
  const int slotIndex = Entry(childrenBaloonIndexes, child, "children");
  // The child's next free slot: more balloons than slots is a scene that breaks the game's rules.
  engine::SceneObject& slot = At(Entry(smallBaloons, child, "smallBaloons").array, slotIndex, "smallBaloons.array");
  engine::SpriteRenderer& slotRenderer =
      At(Entry(smallBaloonRenderers, child, "smallBaloonRenderers").array, slotIndex, "smallBaloonRenderers.array");
  engine::Transform& t = bigBaloon->transform();
  engine::tween::Scale(t, 0.4f, moveTime).SetEase(engine::Ease::Linear);
  // The references are tested again on landing, as the slot or its renderer may be gone by then.
  engine::Ref<engine::SceneObject> slotRef(&slot);
  engine::Ref<engine::SpriteRenderer> rendererRef(&slotRenderer);
  // The shrinking starts at once but the flight waits 2 s, so with moveTime at 0.6 s the balloon
  // lands after 2.6 s.
  engine::tween::Move(t, slot.transform().position(), moveTime)
      .SetEase(engine::Ease::Linear)
      .SetDelay(2.0f)
      .OnComplete([this, child, colour, slotRef, rendererRef] {
        bigBaloon->sceneObject().SetActive(false);
        if (slotRef) slotRef->SetActive(true);
        if (rendererRef) rendererRef->color = colour;
        // Raised only on landing: a child's first balloon uses slot 0, then the count becomes 1
        // and picture 1 is shown.
        const int held = ++childrenBaloonIndexes[child];
        At(children, child, "children").setCurrentChildIndex(held);
        // Between questions the child's new picture stays for another moveTime; after the last
        // balloon the game goes on at once.
        if (HasNextQuestion()) Invoke([this] { QuestionDone(); }, moveTime);
        else QuestionDone();
      });
}
