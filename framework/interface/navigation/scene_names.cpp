/*
 * Holds the program's one table of scene names, which Supply replaces as a whole and Get hands
 * out.
 */
#include "framework/interface/navigation/scene_names.h"

#include "engine/core/log.h"

namespace KivUtils::Interface::Navigation {
namespace {
// A function-local static is built on first use, so Supply also works from another file's static
// initializer.
SceneNames& Table() {
  static SceneNames names;
  return names;
}
bool& Supplied() {
  static bool supplied = false;
  return supplied;
}
}  // namespace

const SceneNames& SceneNames::Get() {
  if (!Supplied()) {
    static bool said = false;
    if (!said) engine::Log::Error("No scene names were supplied by the product; navigation has nowhere to go.");
    said = true;
  }
  return Table();
}

void SceneNames::Supply(SceneNames names) {
  Table() = std::move(names);
  Supplied() = true;
}

}  // namespace KivUtils::Interface::Navigation
