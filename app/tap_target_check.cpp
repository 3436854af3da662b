#include "app/tap_target_check.h"

#include <algorithm>
#include <set>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/project.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "framework/input/tap_targets.h"
#include "framework/interface/ui/interface_canvas_element.h"

namespace app {
namespace {

using KivUtils::Events::TapTargets;

// Long enough for a scene to lay out, deal its pieces and grow them; short enough for 40 scenes.
constexpr double kSettleSeconds = 3.0;
constexpr double kOverlaySeconds = 1.0;

// Steps until `seconds` of game time passed or the scene was left; false when it was left.
bool Settle(engine::Engine& e, const std::string& scene, double seconds) {
  const double dt = e.config().frameDelta;
  for (double t = 0; t < seconds; t += dt) {
    e.Frame(dt);
    if (engine::SceneManager::activeSceneName() != scene) return false;
  }
  return true;
}

void Measure(const std::string& scene, const std::string& state, engine::Vec2 ref, std::vector<std::string>& out,
             std::set<std::string>& seen) {
  for (const std::string& line : TapTargets::Check(TapTargets::Collect(ref), ref)) {
    if (!seen.insert(line).second) continue;
    out.push_back("scene " + scene + state + ": " + line);
  }
}

}  // namespace

static std::set<std::string> GrownUpScreens(const engine::Project& project) {
  std::set<std::string> names;
  const auto it = project.raw.find("grownUpScreens");
  if (it == project.raw.end() || !it->is_array()) return names;
  for (const auto& n : *it)
    if (n.is_string()) names.insert(n.get<std::string>());
  return names;
}

std::vector<std::string> CheckTapTargets(engine::Engine& e, std::vector<std::string>* skipped) {
  std::vector<std::string> out;
  const engine::Vec2 ref{static_cast<float>(e.project().referenceWidth), static_cast<float>(e.project().referenceHeight)};
  const std::set<std::string> grownUp = GrownUpScreens(e.project());
  if (skipped) skipped->assign(grownUp.begin(), grownUp.end());
  e.Boot(false);
  // A small frame at the reference aspect: what is measured does not depend on the frame's size.
  engine::Screen::SetResolution(480, static_cast<int>(480 * ref.y / std::max(1.0f, ref.x)), false);
  for (const std::string& scene : engine::SceneManager::AllSceneNames()) {
    if (grownUp.count(scene)) continue;
    auto op = engine::SceneManager::LoadSceneAsync(scene);
    for (int i = 0; i < 6000 && !op->isDone(); ++i) e.Frame(e.config().frameDelta);
    if (engine::SceneManager::activeSceneName() != scene) continue;
    std::set<std::string> seen;
    std::vector<std::string> lines;
    // A scene that moves on by itself (a title card, a film) is measured as it was before it left.
    Settle(e, scene, kSettleSeconds);
    if (engine::SceneManager::activeSceneName() == scene) Measure(scene, "", ref, lines, seen);
    // The overlays a child opens from the scene (table of contents, settings, messages), one at a time.
    std::vector<engine::Ref<KivUtils::Interface::UI::InterfaceCanvasElement>> overlays;
    for (engine::SceneObject* o : e.AllObjects())
      for (auto* c : o->GetComponents<KivUtils::Interface::UI::InterfaceCanvasElement>())
        if (!grownUp.count(o->name())) overlays.emplace_back(c);
    for (auto& overlay : overlays) {
      if (!overlay || engine::SceneManager::activeSceneName() != scene) break;
      overlay->Activate();
      if (!Settle(e, scene, kOverlaySeconds)) break;
      if (overlay) Measure(scene, " (" + overlay->sceneObject().name() + " open)", ref, lines, seen);
      if (overlay) overlay->closeMe();
      if (!Settle(e, scene, kOverlaySeconds)) break;
    }
    out.insert(out.end(), lines.begin(), lines.end());
  }
  return out;
}

}  // namespace app
