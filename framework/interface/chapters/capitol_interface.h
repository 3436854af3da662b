#pragma once
// The chapter interface (scene "Interface_Capitol"): shows the selected chapter as a path of lesson and
// game elements, highlights the element of the chapter's current action, and starts any element the
// child picks (a click highlights, a double click or play starts).
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "framework/input/mouse_events.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/chapters/element.h"
#include "framework/interface/chapters/interface_indicator.h"

namespace KivUtils::Interface::CapitolInterface {

class CapitolInterface : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> backButton;
  engine::Ref<engine::SceneObject> playButton;
  engine::Ref<Indicator> indicator;
  std::vector<engine::Ref<engine::SceneObject>> capitols;
  bool skipNoneVisual = false;
  // Optional, inactive in the scene: copied onto every element the child has played in this run.
  engine::Ref<engine::SceneObject> playedMark;

  // Start sorts elements into these two lists once, by the type they have then; a later change of
  // type does not move them.
  std::vector<engine::Ref<InterfacePlayList::Element>> lessonElements;
  std::vector<engine::Ref<InterfacePlayList::Element>> gameElements;

  InterfacePlayList::Element* ActiveELement() const { return activeElement_.get(); }
  // Changes the element alone; the indicator stays where it is until JumpTo is called.
  void SetActiveELement(InterfacePlayList::Element* e) { activeElement_ = engine::Ref(e); }
  const std::vector<engine::Ref<InterfacePlayList::Element>>& currentCapitolElements() const {
    return currentCapitolElements_;
  }

  // The element carries the played mark.
  bool isMarkedPlayed(const InterfacePlayList::Element* e) const;
  void SelectActive();
  void JumpTo();
  void handleGoBack(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  virtual void handlePlay(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  virtual void doElementClick(engine::SceneObject* targetObject, KivUtils::Events::MouseEventType type);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<CapitolInterface>& f) {
    f.Field("backButton", &CapitolInterface::backButton)
        .Field("playButton", &CapitolInterface::playButton)
        .Field("indicator", &CapitolInterface::indicator)
        .Field("capitols", &CapitolInterface::capitols)
        .Field("skipNoneVisual", &CapitolInterface::skipNoneVisual)
        .Field("playedMark", &CapitolInterface::playedMark);
  }

 private:
  void Highlight(InterfacePlayList::Element* e);
  // The element of the action on this page, or none.
  InterfacePlayList::Element* ElementOf(InterfacePlayList::InterfaceAction& action) const;
  // Highlights the element of the nearest action before the index that has one (else the first lesson).
  void HighlightBefore(InterfacePlayList::ActionList& chapter, int index);
  void MarkPlayed(InterfacePlayList::Element& e);
  KivUtils::Events::MouseEventSystem* Events(engine::SceneObject* o) const;
  engine::Ref<InterfacePlayList::Element> activeElement_;
  std::vector<engine::Ref<InterfacePlayList::Element>> currentCapitolElements_;
};
ENGINE_COMPONENT(CapitolInterface, engine::Component)

}  // namespace KivUtils::Interface::CapitolInterface
