// Serialization: every kind of field, references and event bindings read from a scene file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/testing/harness.h"
#include "test_components.h"

using namespace engine;
using coretest::Holder;

namespace {

// Reads back, through the Holder component on object "Box", what the scene "Fields" sets. Nearly
// every expected value differs from the default in test_components.h (7 against 0, Sad against
// Happy), so a field that was skipped shows up as a failure.
TEST(Serialization, FieldsOfEveryKindAndReferencesAreReadFromTheFile) {
  Harness h;
  h.LoadScene("Fields");
  Holder* holder = nullptr;
  // The scan runs over all live objects and keeps the last match, so a second object named "Box"
  // in the scene would replace the first, and one without a Holder would leave null.
  for (SceneObject* o : h.engine().AllObjects())
    if (o->name() == "Box") holder = o->GetComponent<Holder>();
  // Must be fatal, because each later line dereferences holder.
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->number, 7);
  EXPECT_FLOAT_EQ(holder->ratio, 0.5f);
  EXPECT_TRUE(holder->flag);
  // Romanian letters take more than one byte in UTF-8, so this catches a reader that damages text
  // outside ASCII.
  EXPECT_EQ(holder->text, "ă â î ș ț");
  EXPECT_EQ(holder->mood, coretest::Mood::Sad);
  EXPECT_EQ(holder->where, (Vec3{1, 2, 3}));
  // 128 / 255 is about 0.50196, the nearest a one-byte channel comes to half. The tolerance of
  // 1e-6 is tight enough to tell it from a plain 0.5.
  EXPECT_NEAR(holder->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(holder->list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(holder->grid, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
  EXPECT_EQ(holder->pair.a, 4);
  // References are resolved to live objects. The assertion is fatal since the next two lines go
  // through the reference.
  ASSERT_TRUE(holder->other);
  EXPECT_EQ(holder->other->name(), "Target");
  EXPECT_EQ(holder->other->tag(), "Player");
  ASSERT_TRUE(holder->recorder);
  EXPECT_EQ(holder->recorder->label, "target");
  EXPECT_FLOAT_EQ(holder->transform().localRotation(), 30);
  EXPECT_EQ(holder->transform().Find("Child")->localPosition(), (Vec3{1, 0, 0}));
  // Runs the bindings read from the file: Ping raises calls to 1, and Say stores its text argument
  // in lastArg. The two fields are separate, so each shows that its own method was reached exactly
  // once or with the right text.
  holder->onFire.Invoke();
  EXPECT_EQ(holder->calls, 1);
  EXPECT_EQ(holder->lastArg, "salut");
  EXPECT_EQ(h.CountLogs("", static_cast<int>(LogType::Error)), 0);
}

}  // namespace

namespace {

// A value of the wrong JSON type anywhere in a file (transform keys, component fields, inside a
// template) is named with file, object, component and field, and a run builds nothing of that file.
// A number of the right type but out of its field's range is named the same way; the file is built and
// the field keeps its value.
TEST(Serialization, WrongTypesRefuseTheFileAndOutOfRangeNumbersAreNamed) {
  // One row of the table: a single object as JSON text, a piece of the message it must produce,
  // and whether the whole file is turned down for it.
  struct Case {
    const char* object;  // one object of a scene file
    const char* named;   // what the problem says
    // Rows that leave out the third value get true, so only the milder problems have to write
    // false.
    bool refuses = true;
  };
  // Numbers that cannot be stored cost only their field: 1e39 is above the largest float (about
  // 3.4e38), and 5000000000 is above 2147483647. A fraction given to a whole-number field, such as
  // 1.5 for pair, is also reported without refusing the file, while a text such as "half" for
  // ratio refuses it.
  const Case cases[] = {
      {R"({"name": "A", "pos": "left"})", R"(object "A", field "pos": expected a list of numbers)"},
      {R"({"name": "A", "rot": "x"})", R"(object "A", field "rot": expected a number)"},
      {R"({"name": "A", "scale": 1e300})", R"(object "A", field "scale": number out of range)", false},
      {R"({"name": "A", "scale": [1e39, 1]})", R"(object "A", field "scale": number out of range)", false},
      {R"({"name": "A", "tag": 5})", R"(object "A": "tag" must be a text)"},
      {R"({"name": "A", "active": "yes"})", R"(object "A": "active" must be true or false)"},
      {R"({"name": "A", "children": {}})", R"(object "A": "children" must be a list)"},
      {R"({"name": 5})", R"(field "name": "name" must be a text)"},
      {R"({"name": "A", "components": [{"type": "Holder", "number": 1e12}]})", R"(component Holder, field "number": expected a whole number)", false},
      {R"({"name": "A", "components": [{"type": "Holder", "number": 5000000000}]})",
       R"(component Holder, field "number": number out of range (-2147483648 to 2147483647))", false},
      {R"({"name": "A", "components": [{"type": "Holder", "number": -9000000000}]})", R"(field "number": number out of range)", false},
      {R"({"name": "A", "components": [{"type": "Holder", "ratio": 1e300}]})", R"(component Holder, field "ratio": number out of range)", false},
      {R"({"name": "A", "components": [{"type": "Holder", "ratio": "half"}]})", R"(field "ratio": expected a number)"},
      {R"({"name": "A", "components": [{"type": "Holder", "flag": "true"}]})", R"(field "flag": expected true or false)"},
      {R"({"name": "A", "components": [{"type": "Holder", "text": ["a"]}]})", R"(field "text": expected a text)"},
      {R"({"name": "A", "components": [{"type": "Holder", "mood": 99999999999}]})", R"(field "mood": number out of range)", false},
      {R"({"name": "A", "components": [{"type": "Holder", "mood": 7}]})", R"(field "mood": no value 7 of this kind)", false},
      {R"({"name": "A", "components": [{"type": "Holder", "list": [1, "two"]}]})", R"(field "list": expected a number)"},
      {R"({"name": "A", "components": [{"type": "Holder", "list": 3}]})", R"(field "list": expected a list)"},
      {R"({"name": "A", "components": [{"type": "Holder", "where": [1, true]}]})", R"(field "where": expected numbers)"},
      {R"({"name": "A", "components": [{"type": "Holder", "pair": {"a": 1.5}}]})", R"(field "pair": expected a whole number)", false},
      {R"({"name": "A", "components": [{"type": "Holder", "enabled": 1}]})", R"(component Holder, field "enabled": expected true or false)"},
      {R"({"name": "A", "components": {"type": "Holder"}})", R"(object "A": "components" must be a list)"},
      {R"({"name": "A", "components": [{"type": 3}]})", R"(object "A": a component needs a "type")"},
      {R"({"name": "A", "prefab": 3})", R"("prefab" must be a template name)"},
      {R"({"prefab": "BadNumber", "name": "A"})", R"(in template "BadNumber": prefabs/BadNumber.json: object "T", component Holder, field "number": expected a number)"},
  };
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("revista-types-" + std::to_string(::getpid()));
  // Creates the content folder and its prefabs folder in one call.
  fs::create_directories(dir / "prefabs");
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // any case asks for the template. Its "number" is a text, which the last row expects to see
  // reported under the template's own file name.
  std::ofstream(dir / "prefabs" / "BadNumber.json") << R"({"name": "T", "components": [{"type": "Holder", "number": "seven"}]})";
  {
    // The harness lives in its own block so that it is shut down before its content folder is
    // removed below.
    Harness::Options o;
    o.content = dir;
    Harness h(o);
    for (const Case& k : cases) {
      // Adds the JSON of the current case to each failure message, since all rows share the same
      // checks.
      SCOPED_TRACE(k.object);
      // Puts a faultless object in front of the case, giving a list of two. That neighbour shows
      // whether a refusal covers the whole file or just the bad object.
      const Json objects = Json::parse(std::string("[{\"name\": \"Fine\"}, ") + k.object + "]");
      // The check lists it.
      std::vector<ContentProblem> problems;
      SceneLoader::Options check;
      // The check gets a scene of its own, apart from the harness's active scene used by the run
      // below.
      Scene scratch("check");
      check.scene = &scratch;
      check.checkOnly = true;
      SceneLoader::Build(objects, "scenes/Case.json", check, problems);
      std::string all;
      for (const auto& p : problems) all += p.ToString() + "\n";
      // rfind with position 0 matches only at the start, so the text must begin with the path
      // passed to Build. With no problems reported the text is empty and this fails too.
      EXPECT_EQ(all.rfind("scenes/Case.json: ", 0), 0u) << all;
      EXPECT_NE(all.find(k.named), std::string::npos) << all;
      EXPECT_EQ(SceneLoader::Refused(problems), k.refuses) << all;
      // A run builds nothing of a refused file, not even the good object beside it; a number out of
      // range only costs its field.
      problems.clear();
      // Taken anew for each case, as the baseline that the count must return to at the end.
      const std::size_t before = h.engine().AllObjects().size();
      SceneLoader::Options run;
      run.scene = h.engine().activeScene();
      const auto roots = SceneLoader::Build(objects, "scenes/Case.json", run, problems);
      // Two roots are "Fine" and the case's object; a refused file gives none.
      EXPECT_EQ(roots.size(), k.refuses ? 0u : 2u);
      EXPECT_EQ(SceneLoader::Refused(problems), k.refuses);
      // Removes what this case built so that the next one starts from the same object count. For a
      // refused file the list is empty and the loop does nothing.
      for (SceneObject* r : roots) DestroyImmediate(r);
      h.Step();
      EXPECT_EQ(h.engine().AllObjects().size(), before);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
