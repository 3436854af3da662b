/*
 * Builds the page of the selected chapter and starts what the child picks on it. Start activates
 * the chapter's object, sorts its elements into lesson and game lists, hooks their clicks, marks
 * the played ones and then lets SelectActive highlight the element of the current action.
 * Highlighting changes only activeElement_ and the indicator; handlePlay is what writes the choice
 * back to the chapter's ActionList and runs it. Elements and actions are matched by comparing
 * metadata, since neither holds a pointer to the other.
 */
#include "framework/interface/chapters/capitol_interface.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/input/input.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Interface::CapitolInterface {
namespace {
using InterfacePlayList::ActionList;
using InterfacePlayList::ActionSubType;
using InterfacePlayList::CapElementType;
using InterfacePlayList::Element;
using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;
constexpr const char* kPlayedMarkName = "PlayedMark";
}  // namespace

// Null stands for both a missing object and one without a mouse event component, so callers test
// just the result.
MouseEventSystem* CapitolInterface::Events(engine::SceneObject* o) const {
  return o ? o->GetComponent<MouseEventSystem>() : nullptr;
}

void CapitolInterface::Start() {
  // No chapter selected (or one past the list): the interface shows nothing; back still works.
  const int index = ActionList::currentChapterIndex;
  engine::SceneObject* chapter = nullptr;
  // One index serves both lists, so capitols must stand in the same order as ActionList::chapters.
  // A non-null currentChapter already rules out a negative index, which leaves only the upper
  // bound of capitols to check.
  if (ActionList::currentChapter() && index < static_cast<int>(capitols.size())) chapter = capitols[index].get();
  if (chapter) {
    chapter->SetActive(true);
    auto& t = chapter->transform();
    for (int i = 0; i < t.childCount(); ++i) {
      engine::SceneObject& child = t.GetChild(i)->sceneObject();
      auto* element = child.GetComponent<Element>();
      if (!element) continue;
      // Resolved now, so the lists and the pointer see the element's type and collider from the start.
      if (element->tryToResolve) element->Resolve();
      (element->type == CapElementType::GAME ? gameElements : lessonElements).push_back(engine::Ref(element));
      auto* events = child.GetOrAddComponent<MouseEventSystem>();
      // doElementClick starts an element on DOUBLE_CLICK, so the event system is asked for it
      // here.
      events->hasDoubleClick = true;
      events->spriteCollider = engine::Ref(child.GetComponent<engine::Collider2D>());
      events->MouseEvent.Add(this, &CapitolInterface::doElementClick);
      currentCapitolElements_.push_back(engine::Ref(element));
      if (ActionList::currentChapter()->isElementPlayed(element)) MarkPlayed(*element);
    }
    // Has to follow the loop: ElementOf searches the lesson and game lists that the loop fills.
    SelectActive();
  }
  // A chapter without elements highlights nothing: the marker stays hidden instead of ringing an empty place.
  if (!activeElement_ && indicator) indicator->sceneObject().SetActive(false);
  if (auto* e = Events(backButton.get())) e->MouseEvent.Add(this, &CapitolInterface::handleGoBack);
  if (auto* e = Events(playButton.get())) e->MouseEvent.Add(this, &CapitolInterface::handlePlay);
}

void CapitolInterface::OnDestroy() {
  // The handlers are bound to this object, so they must go before it does; references are tested
  // first because an element may already be gone.
  for (auto& e : currentCapitolElements_)
    if (e)
      if (auto* ev = Events(&e->sceneObject())) ev->MouseEvent.Remove(this, &CapitolInterface::doElementClick);
  if (auto* e = Events(backButton.get())) e->MouseEvent.Remove(this, &CapitolInterface::handleGoBack);
  if (auto* e = Events(playButton.get())) e->MouseEvent.Remove(this, &CapitolInterface::handlePlay);
}

void CapitolInterface::Update() {
  // Escape is passed on as a CLICK because handleGoBack ignores every other type.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) handleGoBack(nullptr, MouseEventType::CLICK);
}

void CapitolInterface::MarkPlayed(Element& e) {
  if (!playedMark || isMarkedPlayed(&e)) return;
  engine::SceneObject* mark = engine::Instantiate(*playedMark, &e.sceneObject().transform(), false);
  if (!mark) return;
  // The name is how isMarkedPlayed recognises a mark among the element's children; without it a
  // second call would add another copy.
  mark->SetName(kPlayedMarkName);
  mark->SetActive(true);
}

bool CapitolInterface::isMarkedPlayed(const Element* e) const {
  if (!e) return false;
  const auto& t = e->sceneObject().transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (t.GetChild(i)->sceneObject().name() == kPlayedMarkName) return true;
  return false;
}

void CapitolInterface::Highlight(Element* e) {
  activeElement_ = engine::Ref(e);
  JumpTo();
}

InterfacePlayList::Element* CapitolInterface::ElementOf(InterfacePlayList::InterfaceAction& action) const {
  auto parsed = action.parseName();
  if (!parsed) return nullptr;
  // Lessons are searched before games, so a lesson wins if both match the action.
  for (auto* list : {&lessonElements, &gameElements})
    for (auto& e : *list)
      if (e && e->isSameElementMetadata(parsed.get())) return e.get();
  return nullptr;
}

void CapitolInterface::HighlightBefore(ActionList& chapter, int index) {
  // The action at index itself is not tried: index 4 starts the search at 3 and goes down to 0.
  // The min keeps an index beyond the list from starting past its last action.
  for (int i = std::min(index, static_cast<int>(chapter.actions.size())) - 1; i >= 0; --i)
    if (auto* action = chapter.getActionAt(i))
      if (Element* e = ElementOf(*action)) {
        Highlight(e);
        return;
      }
  if (!lessonElements.empty()) Highlight(lessonElements.front().get());
}

void CapitolInterface::SelectActive() {
  ActionList* chapter = ActionList::currentChapter();
  if (!chapter) return;
  auto* action = chapter->CurrentAction();
  if (!action) action = chapter->getActionAt(chapter->currentIndex - 1);
  // Reached when the chapter has no actions; the page still highlights its first lesson if it has
  // one.
  if (!action) {
    if (!lessonElements.empty()) Highlight(lessonElements.front().get());
    return;
  }
  if (skipNoneVisual) {
    // NextAction moves the chapter's own position, so the skipped actions stay skipped after this
    // page closes. The break ends the loop when the last action is itself NON_VISUAL.
    while (action->subType == ActionSubType::NON_VISUAL) {
      if (!chapter->NextAction()) break;
      action = chapter->CurrentAction();
    }
  }
  if (Element* e = ElementOf(*action)) {
    Highlight(e);
    return;
  }
  // The action has no element on the page (a chapter whose list ends on its song, a magazine): the
  // nearest element before it is highlighted, as at the end of any other chapter, so play always has
  // something to start.
  if (!activeElement_) HighlightBefore(*chapter, static_cast<int>(action - chapter->actions.data()));
}

void CapitolInterface::JumpTo() {
  Element* e = activeElement_.get();
  if (!e || !indicator) return;
  const engine::Vec3 p = e->sceneObject().transform().position();
  indicator->sceneObject().SetActive(true);
  auto& it = indicator->sceneObject().transform();
  // Only x and y follow the element; the indicator keeps its own z and so its depth in the scene.
  it.SetPosition({p.x, p.y, it.position().z});
  indicator->UpdateIndicator(e);
}

void CapitolInterface::doElementClick(engine::SceneObject* targetObject, MouseEventType type) {
  if (type == MouseEventType::CLICK) {
    if (targetObject)
      if (auto* e = targetObject->GetComponent<Element>()) Highlight(e);
  } else if (type == MouseEventType::DOUBLE_CLICK) {
    if (targetObject)
      if (auto* e = targetObject->GetComponent<Element>()) Highlight(e);
    // handlePlay ignores the object passed and starts activeElement_, which is why the highlight
    // comes first. It also accepts only CLICK, so the type is changed on the way.
    handlePlay(targetObject, MouseEventType::CLICK);
  }
}

void CapitolInterface::handlePlay(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK) return;
  ActionList* chapter = ActionList::currentChapter();
  Element* active = activeElement_.get();
  if (!chapter || !active) return;
  // An element that matches no action makes the lookup throw; it is logged, and the page and the
  // chapter's position stay as they were.
  try {
    chapter->setCurrentActionFromElement(active);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return;
  }
  // False runs the chosen action itself; advancing would mark it as played and start the one after
  // it.
  chapter->ProccessAction(false);
}

void CapitolInterface::handleGoBack(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK) return;
  Navigation::Navigator::getInstance()->LoadLevel("Interface");
}

}  // namespace KivUtils::Interface::CapitolInterface
