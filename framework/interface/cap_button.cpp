/*
 * Turns a click on a scene object into a navigation, choosing by the object's own name between the
 * introductory film and a chapter. Start hooks one click source, sprite or canvas button, and both
 * lead to openCap; OnDestroy undoes the hook. For a chapter, openCap writes the selection shared
 * through ActionList before it dispatches the start event, so a handler of that event finds the
 * chapter already chosen.
 */
#include "framework/interface/cap_button.h"

#include <charconv>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/controls.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/video/movie_config.h"

namespace KivUtils::Interface {

namespace {
// The constant exists for its initialiser, which registers a callback that clears the class-level
// flag; no button's destruction would reset it.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.CapButton", [] { CapButton::isIntroOffline = false; });
  return true;
}();
}  // namespace

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;
using InterfacePlayList::ActionList;

void CapButton::Start() {
  // A sprite takes precedence, so an object with both kinds of button is hooked once and one click
  // opens once.
  if (sceneObject().GetComponentInChildren<engine::SpriteRenderer>(true)) {
    auto* events = sceneObject().GetOrAddComponent<MouseEventSystem>();
    mouseEventSystem = engine::Ref<MouseEventSystem>(events);
    if (auto* p = KivUtils::Events::MouseEventProccessor::Instance()) p->captureMouseMouveEvents = true;
    events->MouseEvent.Add(this, &CapButton::HandleMouseEvent);
  } else if (auto* button = sceneObject().GetComponent<engine::ui::Button>()) {
    clickToken_ = button->onClick.listeners.Add(engine::Event<>::Handler([this] { openCap(); }));
  }
}

void CapButton::OnDestroy() {
  if (mouseEventSystem) mouseEventSystem->MouseEvent.Remove(this, &CapButton::HandleMouseEvent);
  // The token stays 0 unless Start hooked a canvas button.
  if (clickToken_)
    if (auto* button = sceneObject().GetComponent<engine::ui::Button>()) button->onClick.listeners.Remove(clickToken_);
}

void CapButton::HandleMouseEvent(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) openCap();
}

std::optional<int> CapButton::ChapterOf(const std::string& name) {
  std::string rest;
  // Each "cap" is dropped wherever it stands and the other characters are kept: "cap12" leaves
  // "12", and so does "1cap2".
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 3, "cap") == 0) {
      i += 3;
    } else {
      rest += name[i++];
    }
  }
  int n = 0;
  // Overflow comes back in ec instead of as an exception, and ptr must reach the end, so "cap3b"
  // is refused after reading 3. The n < 1 test refuses "cap0".
  auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (rest.empty() || ec != std::errc{} || ptr != rest.data() + rest.size() || n < 1) return std::nullopt;
  return n;
}

void CapButton::openCap() {
  // The navigator listens to the current event system from its first use on.
  Navigation::Navigator::getInstance();
  auto events = Interface::Events::NavigationEventSystem::getInstance();
  using Interface::Events::EventType;
  using Interface::Events::NavigationEventParams;
  using Interface::Events::NavigationTargetType;
  if (sceneObject().name() == "intro") {
    Video::MovieConfig::Create("intro.mp4", "Interface", "Interface", true, true, false, false, false,
                               isIntroOffline ? Video::MovieType::STREAMING_ASSETS : Video::MovieType::NORMAL, false);
    events->dispatchNavivigationStartEvent(NavigationEventParams::Create(EventType::START, NavigationTargetType::MOVIE, ""));
    return;
  }
  // A name that gives no chapter does nothing (a matter of scene content).
  const auto chapter = ChapterOf(sceneObject().name());
  if (!chapter || *chapter > static_cast<int>(ActionList::chapters.size())) {
    engine::Log::Warning("Chapter button " + sceneObject().name() + " names no chapter.");
    return;
  }
  // Names count from 1 and the list from 0, so "cap3" selects index 2. The rewind makes a chapter
  // opened from here start at its first action.
  ActionList::currentChapterIndex = *chapter - 1;
  if (auto* list = ActionList::currentChapter()) list->Reset();
  events->dispatchNavivigationStartEvent(NavigationEventParams::Create(EventType::START, NavigationTargetType::CAPITOL, ""));
}

}  // namespace KivUtils::Interface
