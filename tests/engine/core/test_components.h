/*
 * Supplies two components and a small struct whose members scene data can set by name. Recorder
 * adds a line to the journal in each life-cycle call, so a test can compare the order of calls as
 * a list of strings. Holder keeps its values public, so a test can load a scene and read them
 * back. The Describe functions tie each name to a member or method.
 */
#pragma once
// Components the core tests build scenes from; each writes what happens to it into a shared journal.
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace coretest {

// Returned by reference and kept for the whole process, so lines from earlier tests stay until
// someone clears it.
std::vector<std::string>& Journal();

class Recorder : public engine::Component {
 public:
  // Ends each journal line, as in "Awake rec", and so tells several recorders apart.
  std::string label = "rec";
  void Awake() override { Journal().push_back("Awake " + label); }
  void OnEnable() override { Journal().push_back("OnEnable " + label); }
  void Start() override { Journal().push_back("Start " + label); }
  void Update() override { Journal().push_back("Update " + label); }
  void LateUpdate() override { Journal().push_back("LateUpdate " + label); }
  void OnDisable() override { Journal().push_back("OnDisable " + label); }
  void OnDestroy() override { Journal().push_back("OnDestroy " + label); }
  static void Describe(engine::Fields<Recorder>& f) { f.Field("label", &Recorder::label); }
};
ENGINE_COMPONENT(Recorder, engine::Component)

enum class Mood { Happy = 1, Sad = 2 };

// Not a component: it has its own Describe so that it can be a nested value, as in "pair": {"a":
// 4}.
struct Pair {
  int a = 0;
  std::string b;
  static void Describe(engine::Fields<Pair>& f) { f.Field("a", &Pair::a).Field("b", &Pair::b); }
};

// A component with one field of every kind a scene file can set.
class Holder : public engine::Component {
 public:
  int number = 0;
  float ratio = 0;
  bool flag = false;
  std::string text;
  Mood mood = Mood::Happy;
  engine::Vec3 where;
  engine::Color tint;
  std::vector<int> list;
  std::vector<std::vector<std::string>> grid;
  Pair pair;
  engine::Ref<engine::SceneObject> other;
  engine::Ref<Recorder> recorder;
  engine::SceneEvent onFire;
  int calls = 0;
  std::string lastArg;
  // Ping takes nothing and Say takes a text, which covers event bindings with and without an
  // argument.
  void Ping() { ++calls; }
  void Say(std::string s) { lastArg = std::move(s); }
  static void Describe(engine::Fields<Holder>& f) {
    f.Field("number", &Holder::number)
        .Field("ratio", &Holder::ratio)
        .Field("flag", &Holder::flag)
        .Field("text", &Holder::text)
        .Field("mood", &Holder::mood)
        .Field("where", &Holder::where)
        .Field("tint", &Holder::tint)
        .Field("list", &Holder::list)
        .Field("grid", &Holder::grid)
        .Field("pair", &Holder::pair)
        .Field("other", &Holder::other)
        .Field("recorder", &Holder::recorder)
        .Field("onFire", &Holder::onFire)
        .Method("Ping", &Holder::Ping)
        .Method("Say", &Holder::Say);
  }
};
ENGINE_COMPONENT(Holder, engine::Component)

}  // namespace coretest

// Stands outside the namespace, hence the full names. The values start at 1, so a number such as 7
// matches neither name.
ENGINE_ENUM(coretest::Mood, {"Happy", coretest::Mood::Happy}, {"Sad", coretest::Mood::Sad})
