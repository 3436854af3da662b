/*
 * Works out an element's type, number and collider from its object's name, at most once per
 * request, as Resolve clears the flag that Update tests.
 */
#include "framework/interface/chapters/element.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"

namespace KivUtils::Interface::InterfacePlayList {

void Element::Update() {
  if (tryToResolve) Resolve();
}

void Element::Resolve() {
  std::string name = sceneObject().name();
  // Lower case lets "Lesson2" match as well. The unsigned char parameter matters because tolower
  // is undefined for negative values other than EOF.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name.find("lesson") != std::string::npos || name.find("part") != std::string::npos) {
    type = CapElementType::LESSON;
    if (!sceneObject().GetComponent<engine::BoxCollider2D>()) sceneObject().AddComponent<engine::BoxCollider2D>();
  }
  // Tested after the lesson words and without an else, so a name with both kinds of word ends as
  // GAME.
  if (name.find("game") != std::string::npos || name.find("joc") != std::string::npos) {
    type = CapElementType::GAME;
    if (!sceneObject().GetComponent<engine::CircleCollider2D>()) sceneObject().AddComponent<engine::CircleCollider2D>();
  }
  // A name without a final digit leaves ElementID as it was set.
  if (!name.empty() && name.back() >= '0' && name.back() <= '9') ElementID = name.back() - '0';
  tryToResolve = false;
}

}  // namespace KivUtils::Interface::InterfacePlayList
