/*
 * Builds a chapter's path from plainly numbered children in a single pass in Awake. Children whose
 * whole name is a number are collected, sorted by it, and given an Element with type, ID and
 * collider. Type and ID follow from the position in the sorted order, not from the number itself.
 */
#include "framework/interface/chapters/cap_button_resolver.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "framework/interface/chapters/element.h"

namespace KivUtils::Interface::CapitolInterface {

void CapButtonResolver::Awake() {
  using InterfacePlayList::CapElementType;
  using InterfacePlayList::Element;
  std::vector<std::pair<long long, engine::SceneObject*>> numbered;
  auto& t = sceneObject().transform();
  for (int i = 0; i < t.childCount(); ++i) {
    engine::SceneObject& child = t.GetChild(i)->sceneObject();
    const std::string& name = child.name();
    long long value = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (!name.empty() && ec == std::errc() && ptr == name.data() + name.size()) numbered.emplace_back(value, &child);
  }
  // Nothing after this line uses the resolver itself, only local variables and the children; keep
  // it so when adding steps.
  engine::Destroy(this);
  // The order is numeric, so "10" comes after "9". Equal numbers such as "1" and "01" keep their
  // child order.
  std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string list;
  for (const auto& [n, o] : numbered) list += (list.empty() ? "" : ", ") + o->name();
  engine::Log::Info("Numbered elements: " + list);
  std::int32_t k = 1;
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    engine::SceneObject& o = *numbered[i].second;
    Element* e = o.GetOrAddComponent<Element>();
    e->ElementID = k;
    // Even positions are lessons and odd ones games, and k grows only after a game, so a pair
    // shares one ID. Names 1, 2, 5, 6 give lesson 1, game 1, lesson 2, game 2: gaps do not matter.
    if (i % 2 == 0) {
      e->type = CapElementType::LESSON;
      if (!o.GetComponent<engine::BoxCollider2D>()) o.AddComponent<engine::BoxCollider2D>();
    } else {
      e->type = CapElementType::GAME;
      if (!o.GetComponent<engine::CircleCollider2D>()) o.AddComponent<engine::CircleCollider2D>();
      ++k;
    }
  }
}

}  // namespace KivUtils::Interface::CapitolInterface
