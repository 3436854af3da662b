// Games registered against the template game bases: the whole chain up to MainGameScript, and the
// fields the bases describe set from a scene file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"
#include "engine/testing/harness.h"
#include "framework/interface/main_game_script.h"
#include "framework/interface/stars_main_game_script.h"

using namespace engine;
using namespace KivUtils::Interface;

namespace gamebases {

// Registers two small games on template bases and checks that the registry links them up to
// MainGameScript. One test walks the type records; the other builds a game from scene JSON and
// plays two questions. Each class needs its ENGINE_COMPONENT line, naming its direct base, before
// it can be looked up or loaded by name.
class CountingGame : public StarsMainGameScript<int> {};
ENGINE_COMPONENT(CountingGame, StarsMainGameScript<int>)

class NamingGame : public GenericMainGameScript<std::string> {};
ENGINE_COMPONENT(NamingGame, GenericMainGameScript<std::string>)

namespace {

TEST(GameBaseRegistry, AGameOnATemplateBaseIsAMainGameScript) {
  struct Case {
    const ComponentType& type;
    // The base's full name with its template argument; the string case is spelled the way
    // libstdc++ names std::string.
    const char* base;
  } cases[] = {{TypeOf<CountingGame>(), "KivUtils::Interface::StarsMainGameScript<int>"},
               {TypeOf<NamingGame>(), "KivUtils::Interface::GenericMainGameScript<std::__cxx11::basic_string<char, "
                                      "std::char_traits<char>, std::allocator<char> > >"}};
  for (const auto& c : cases) {
    ASSERT_NE(c.type.Base(), nullptr) << c.type.name;
    EXPECT_EQ(c.type.Base()->name, c.base);
    EXPECT_TRUE(c.type.IsA(TypeOf<MainGameScript>())) << c.type.name;
    // Compared by address: the lookup by name must give the very same type record.
    EXPECT_EQ(ComponentRegistry::Get().Find(c.type.name), &c.type);
  }
  EXPECT_NE(TypeOf<CountingGame>().FindField("keepBadAnswers"), nullptr);
  // The message after << is evaluated only on failure, when the list has an entry for front() to
  // return.
  EXPECT_TRUE(ComponentRegistry::Get().BrokenChains().empty()) << ComponentRegistry::Get().BrokenChains().front();
}

TEST(GameBaseRegistry, KeepBadAnswersIsSetFromASceneFileAndFoundAsAMainGameScript) {
  Harness h;
  std::vector<ContentProblem> problems;
  SceneLoader::Options build;
  const auto roots = SceneLoader::Build(
      Json::parse(R"([{"name": "Game", "components": [{"type": "CountingGame", "keepBadAnswers": true}]}])"),
      "scenes/cap1game1.json", build, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  ASSERT_EQ(roots.size(), 1u);
  auto* game = roots[0]->GetComponent<CountingGame>();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->keepBadAnswers);
  // Looking up by the base's name must find the derived game.
  EXPECT_EQ(roots[0]->GetComponent("MainGameScript"), game);
  // A wrong answer kept from the first question is refused on the second.
  game->RegisterQuestion();
  EXPECT_TRUE(game->RegisterAnswer(3, false));
  game->RegisterQuestion();
  // Question two has had no answer yet, so the refusal can come only from the 3 kept from question
  // one.
  EXPECT_FALSE(game->RegisterAnswer(3, false));
}

}  // namespace
}  // namespace gamebases
