/*
 * Walks the content breadth first from a fixed set of starting scenes. Reach queues a scene name,
 * Run reads the queued scenes, and the strings found inside them go back into Reach until the
 * queue is empty. Templates are walked at once, where an object names them, and can add scenes as
 * well. The same walk serves two callers: one keeps the set of reached scenes, the other collects
 * placeholder problems on the way.
 */
#include "product/checks/reach_check.h"

#include <deque>
#include <memory>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/prefab.h"
#include "engine/core/project.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "framework/interface/navigation/scene_names.h"

namespace ProductChecks {

namespace {

// Walks scene and template documents, noting the scenes they name and the placeholder values they hold.
class Walker {
 public:
  explicit Walker(std::vector<engine::ContentProblem>* problems) : problems_(problems) {}

  void Reach(const std::string& name) {
    // Callers pass in any string they meet, so whatever is not an existing scene is dropped here.
    // A name is marked when queued, not when read, so two scenes that point at each other are each
    // read once and the walk ends.
    if (name.empty() || reached_.count(name) || !engine::SceneManager::SceneExists(name)) return;
    reached_.insert(name);
    queue_.push_back(name);
  }

  void Run() {
    while (!queue_.empty()) {
      const std::string name = queue_.front();
      queue_.pop_front();
      std::vector<engine::ContentProblem> ignored;  // a broken file is the main check's to report
      const engine::Json doc = engine::SceneLoader::ReadSceneFile(name, ignored);
      if (doc.is_null() || !doc.contains("objects")) continue;
      Place at{"scenes/" + name + ".json", "", "", ""};
      Objects(doc["objects"], at);
    }
  }

  const std::set<std::string>& reached() const { return reached_; }

 private:
  // Where a value stands. The four parts fill the leading fields of a ContentProblem in this
  // order.
  struct Place {
    std::string file, object, component, field;
  };

  void Objects(const engine::Json& j, const Place& at) {
    if (j.is_array()) {
      for (const auto& o : j) Object(o, at);
    } else {
      Object(j, at);
    }
  }

  void Object(const engine::Json& j, const Place& parent) {
    if (!j.is_object()) return;
    // Works on a copy, so siblings don't see each other's path. A child "Play" under "Canvas"
    // becomes "Canvas/Play"; an unnamed object keeps its parent's path.
    Place at = parent;
    at.component.clear();
    at.field.clear();
    if (auto n = j.find("name"); n != j.end() && n->is_string()) {
      const std::string name = n->get<std::string>();
      at.object = parent.object.empty() ? name : parent.object + "/" + name;
      Reach(name);
    }
    if (auto p = j.find("prefab"); p != j.end() && p->is_string()) Template(p->get<std::string>());
    if (auto c = j.find("components"); c != j.end() && c->is_array()) {
      for (const auto& component : *c) {
        if (!component.is_object()) continue;
        Place in = at;
        if (auto t = component.find("type"); t != component.end() && t->is_string()) in.component = t->get<std::string>();
        for (auto it = component.begin(); it != component.end(); ++it) {
          // The type is already kept in the place, and skipping it prevents a component type from
          // being taken for a scene name.
          if (it.key() == "type") continue;
          in.field = it.key();
          Value(it.value(), in);
        }
      }
    }
    if (auto c = j.find("children"); c != j.end() && c->is_array())
      for (const auto& child : *c) Object(child, at);
  }

  void Value(const engine::Json& v, const Place& at) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      Reach(s);
      // Only a leading folder counts: "Placeholders/cat" matches, "UI/Placeholders/cat" does not.
      // A string shorter than the folder name simply compares unequal.
      if (problems_ && std::string_view(s).substr(0, std::string_view(kPlaceholderFolder).size()) == kPlaceholderFolder)
        problems_->push_back({at.file, at.object, at.component, at.field,
                              "the placeholder picture \"" + s + "\" is on a scene the menu reaches; draw the finished one"});
    } else if (v.is_array() || v.is_object()) {
      // Nested values keep the place of the component's top-level field; their own keys are
      // neither reported nor tried as scene names.
      for (const auto& e : v) Value(e, at);
    }
  }

  void Template(const std::string& name) {
    // Marked before loading, so a template that contains itself stops here, and one used by many
    // scenes is reported once, under its own file.
    if (!templates_.insert(name).second) return;
    const auto prefab = engine::Resources::Load<engine::Prefab>(name);
    if (!prefab) return;  // a missing template is the main check's to report
    Place at{"prefabs/" + name + ".json", "", "", ""};
    Object(prefab->root, at);
  }

  // Null when only the reached scenes are wanted; Value then reports nothing.
  std::vector<engine::ContentProblem>* problems_;
  std::set<std::string> reached_, templates_;
  std::deque<std::string> queue_;
};

// Must come before Run, which returns at once on an empty queue. A role left empty, or naming no
// existing scene, is dropped by Reach.
void ReachFromTheStart(Walker& w) {
  w.Reach(engine::Engine::Get().project().firstScene);
  const auto& roles = KivUtils::Interface::Navigation::SceneNames::Get();
  for (const std::string* s : {&roles.mainInterface, &roles.chapter, &roles.difficultySelector, &roles.videoPlayer,
                               &roles.privacyPolicy})
    w.Reach(*s);
  // A game button opens the game through its opening scene; every game ends in the closing one.
  w.Reach("Intro");
  w.Reach("Outro");
}

const bool kChecked = [] {
  engine::SceneLoader::AddContentCheck([](std::vector<engine::ContentProblem>& problems) { CheckPlaceholders(problems); });
  return true;
}();

}  // namespace

std::set<std::string> ScenesTheMenuReaches() {
  Walker w(nullptr);
  ReachFromTheStart(w);
  w.Run();
  return w.reached();
}

void CheckPlaceholders(std::vector<engine::ContentProblem>& problems) {
  Walker w(&problems);
  ReachFromTheStart(w);
  w.Run();
}

}  // namespace ProductChecks
