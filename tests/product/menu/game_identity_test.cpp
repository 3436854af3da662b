// Each game is the same game wherever a child meets it: the picture of its button on the main menu and
// in the table of contents, the title on its opening card, its name as the menu says it and the
// introduction the opening speaks all belong to one row of this table.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/testing/harness.h"
#include "engine/ui/graphic.h"

using namespace engine;

namespace {

// The other lookup keys are cut out of the scene name by position: the character at index 3 is the
// chapter and everything from index 8 on is the game number. A new row therefore has to keep the
// form "cap3game4", with a single-digit chapter.
struct Game {
  const char* scene;
  const char* title;
  const char* motif;  // what its button's picture shows (the picture's "motif-" group)
};

const Game kGames[] = {
    {"cap1game1", "Emoțiile lui Kemi și Dumo", "face"},
    {"cap1game2", "Familia mea", "family"},
    {"cap1game3", "Îmbracă copiii", "shirt"},
    {"cap1game4", "Hăinuțe pentru Dumo", "trousers"},
    {"cap1game5", "Fiecare lucru la locul lui", "house"},
    {"cap2game1", "Baloane colorate", "balloons"},
    {"cap2game2", "Jucăria care lipsește", "teddy"},
    {"cap2game3", "Construiește turnul", "tower"},
    {"cap2game4", "Vehicule pe jumătate", "car"},
    {"cap2game5", "Găsește obiectele", "magnifier"},
    {"cap3game1", "Sucul de fructe", "juice"},
    {"cap3game2", "Fructe tăiate", "sliced-apple"},
    {"cap3game3", "Udăm grădina", "pipes"},
    {"cap3game4", "În coș sau lângă coș", "carrot"},
    {"cap3game5", "Frunzele de toamnă", "leaf"},
    {"cap3game6", "Ariciul și mărul", "hedgehog"},
};

// A file that cannot be opened gives an empty string, which surfaces later as the motif "(none)"
// or as a missing narration key. Binary mode leaves carriage returns in the text.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The narration list: resource path -> text.
std::map<std::string, std::string> Narration() {
  std::map<std::string, std::string> out;
  std::istringstream in(Read(Harness::SourceDir() / "content/make/narration.txt"));
  std::string line;
  // The carriage return is stripped only at the back, where a line with Windows endings keeps it
  // after getline.
  auto trim = [](std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
  };
  while (std::getline(in, line)) {
    // The key stands before the first bar and the text after the second, so "a | b | c | d" stores
    // "c | d" under "a". A line with fewer than two bars is skipped, and a repeated key keeps its
    // last text.
    const auto a = line.find('|');
    const auto b = a == std::string::npos ? a : line.find('|', a + 1);
    if (b == std::string::npos) continue;
    out[trim(line.substr(0, a))] = trim(line.substr(b + 1));
  }
  return out;
}

// The motif a picture of the content shows.
std::string Motif(const std::string& resource) {
  const std::string svg = Read(Harness::SourceDir() / "content/resources" / (resource + ".svg"));
  const auto at = svg.find("id=\"motif-");
  if (at == std::string::npos) return "(none)";
  // Ten characters make up id="motif- so the name starts right after them and runs to the closing
  // quote: id="motif-face" gives "face". Only the first such group counts.
  const auto from = at + 10;
  return svg.substr(from, svg.find('"', from) - from);
}

// Looks up a slash-separated path in the active scene, so the scene must be loaded first. The
// first part has to equal a root's name; if the rest is not found under that root, the search goes
// on to further roots of the same name. Null when nothing matches.
SceneObject* Find(std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view root = path.substr(0, slash);
  for (Transform* r : SceneManager::GetActiveScene()->roots()) {
    if (r->sceneObject().name() != root) continue;
    if (slash == std::string_view::npos) return &r->sceneObject();
    if (Transform* t = r->Find(path.substr(slash + 1))) return &t->sceneObject();
  }
  return nullptr;
}

// Pictures and titles are gathered as strings, one scene after the other, and compared only at the
// end, when no scene object is needed. A missing object stops the test at once, while a mismatch
// is reported and the remaining rows are still compared.
TEST(GameIdentity, IconTitleCardAndSpokenNameOfEachGameAgree) {
  Harness h(Harness::ProductContent());
  const auto narration = Narration();
  std::map<std::string, std::string> menuIcon, contentsIcon, overIcon, card;
  h.LoadScene("Interface");
  h.Step();
  for (const Game& g : kGames) {
    const std::string s = g.scene;
    const std::string chapter = "Capitol" + s.substr(3, 1);
    for (auto [path, into] : {std::pair{s + "/Normal", &menuIcon}, std::pair{s + "/Over", &overIcon}}) {
      SceneObject* o = Find(path);
      ASSERT_NE(o, nullptr) << path;
      auto* r = o->GetComponent<SpriteRenderer>();
      ASSERT_TRUE(r && r->sprite) << path;
      (*into)[s] = Motif(r->sprite->resourcePath);
    }
    SceneObject* entry = Find("CuprinsCanvas/Panel/" + chapter + "/" + s);
    ASSERT_NE(entry, nullptr) << s;
    auto* image = entry->GetComponent<ui::Image>();
    ASSERT_TRUE(image && image->sprite) << s;
    contentsIcon[s] = Motif(image->sprite->resourcePath);
  }
  h.LoadScene("Intro");
  h.Step();
  for (const Game& g : kGames) {
    const std::string s = g.scene;
    // For "cap3game4" the key is "c3i4", and its title is sought at IntroCards/cap3/c3i4/Title.
    const std::string key = "c" + s.substr(3, 1) + "i" + s.substr(8);
    SceneObject* title = Find("IntroCards/cap" + s.substr(3, 1) + "/" + key + "/Title");
    ASSERT_NE(title, nullptr) << key;
    card[s] = title->GetComponent<TextMesh>()->text;
  }
  for (const Game& g : kGames) {
    SCOPED_TRACE(g.scene);
    const std::string s = g.scene;
    const std::string key = "c" + s.substr(3, 1) + "i" + s.substr(8);
    EXPECT_EQ(menuIcon[s], g.motif);
    EXPECT_EQ(overIcon[s], g.motif);
    EXPECT_EQ(contentsIcon[s], g.motif);
    EXPECT_EQ(card[s], g.title);
    // Checked before the lookup because at() throws on a missing key.
    ASSERT_TRUE(narration.count("Voice/Names/" + s));
    EXPECT_EQ(narration.at("Voice/Names/" + s), g.title);
    ASSERT_TRUE(narration.count("Sounds/Intros/" + key));
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. The full stop after the title keeps a longer title that begins the same way from
    // passing.
    EXPECT_EQ(narration.at("Sounds/Intros/" + key).rfind("Jocul " + std::string(g.title) + ".", 0), 0u)
        << narration.at("Sounds/Intros/" + key);
  }
}

}  // namespace
