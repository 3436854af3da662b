// Page areas: the metadata files and their reading, the clickable areas, the loader that turns area
// events into previews and detail views, path safety of the area pictures, and the authoring pieces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/line_renderer.h"
#include "framework/magazine/area_loader.h"
#include "framework/magazine/drawn_area.h"
#include "framework/magazine/metadata_generator.h"
#include "magazine_fixture.h"

namespace magazine_test {
namespace {

namespace fs = std::filesystem;

// Every object of the active scene, children included.
std::vector<SceneObject*> AllObjects() {
  // Walks the scene with an explicit stack, so the result is not in hierarchy order. It holds
  // plain pointers, good only until an object is destroyed; collect again after a step.
  std::vector<SceneObject*> out;
  std::vector<Transform*> todo(SceneManager::GetActiveScene()->roots().begin(), SceneManager::GetActiveScene()->roots().end());
  while (!todo.empty()) {
    Transform* t = todo.back();
    todo.pop_back();
    out.push_back(&t->sceneObject());
    for (int i = 0; i < t->childCount(); ++i) todo.push_back(t->GetChild(i));
  }
  return out;
}
// Objects already marked for destruction are skipped, so an old area that is still in the scene is
// not mistaken for a live one. Gives nullptr when nothing matches; if two live objects share a
// name, the traversal order decides.
SceneObject* Find(const std::string& name) {
  for (auto* o : AllObjects())
    if (o->name() == name && !o->destroyPending()) return o;
  return nullptr;
}
// Unlike Find, this does not skip objects marked for destruction, so the tests run a step after a
// page change before they count.
int CountAreas() {
  int n = 0;
  for (auto* o : AllObjects())
    if (o->GetComponent<ClickablePageArea>()) ++n;
  return n;
}

// The product's magazine scene, loaded for real.
struct Magazine {
  // Only a reference is kept, so the harness has to be declared before this object and outlive it.
  Harness& h;
  VirtualRevista* v;
  AreaLoader* loader;
  // The scene must contain objects named Magazine and Areas with these components, since the
  // lookups are used unchecked. The two steps let the scene start up before the pointers are
  // taken.
  explicit Magazine(Harness& harness, const std::string& scene = "Cap1Revista") : h(harness) {
    h.LoadScene(scene);
    h.Step(2);
    v = Find("Magazine")->GetComponent<VirtualRevista>();
    loader = Find("Areas")->GetComponent<AreaLoader>();
  }
  SceneObject* preview() const { return v->previewFrame.get(); }
  // A missing renderer or sprite gives an empty string, so a comparison fails with a readable
  // message instead of crashing the test.
  std::string rendered(const Ref<SpriteRenderer>& r) const { return r && r->sprite ? r->sprite->resourcePath : ""; }
};

// Member names match in any case and unknown members are ignored. A missing or null list reads as
// empty, and an empty area object still counts as one area. A value of the wrong type, broken JSON
// or a root that is not an object rejects the whole document, not just the area concerned.
TEST(AreaMetadata, DocumentsAreReadWithoutRegardToCase) {
  struct Case {
    const char* text;
    bool ok;
    size_t areas;
  } cases[] = {
      {R"({"Areas":[{"Rect":{"x":-3.5,"y":0.2,"width":2,"height":1.5,"position":{"x":0,"y":0,"z":0}},"Metadata":"4_1"}]})", true, 1},
      {R"({"areas":[{"rect":{"X":-3.5,"Y":0.2,"WIDTH":2,"height":1.5},"metadata":"4_1","extra":7}]})", true, 1},
      {R"({"Areas":[]})", true, 0},
      {R"({})", true, 0},
      {R"({"Areas":null})", true, 0},
      {R"({"Areas":[{}]})", true, 1},
      {R"({"Areas":[{"Rect":{"x":"left"}}]})", false, 0},
      {R"({"Areas":{"Rect":{}}})", false, 0},
      {R"({"Areas":[{"Metadata":5}]})", false, 0},
      {R"({"Areas":[ {"Rect": )", false, 0},
      {"not json", false, 0},
      {"[1,2]", false, 0},
  };
  for (const auto& c : cases) {
    auto doc = VirtualRevistAreas::FromJson(c.text);
    ASSERT_EQ(doc.has_value(), c.ok) << c.text;
    if (!doc) continue;
    EXPECT_EQ(doc->Areas.size(), c.areas) << c.text;
  }
  // The second case has oddly cased names, an unknown member and no position. Reading its values
  // shows that the names really were matched, which the area count alone would not.
  auto doc = VirtualRevistAreas::FromJson(cases[1].text);
  const AreaRect& r = doc->Areas[0].GetRect();
  EXPECT_FLOAT_EQ(r.x, -3.5f);
  EXPECT_FLOAT_EQ(r.y, 0.2f);
  EXPECT_FLOAT_EQ(r.width, 2);
  EXPECT_FLOAT_EQ(r.height, 1.5f);
  EXPECT_EQ(doc->Areas[0].Metadata, "4_1");
  // What ToJson() writes must be readable by FromJson(), because the authoring side and the viewer
  // share this format.
  auto again = VirtualRevistAreas::FromJson(doc->ToJson());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Areas[0].Metadata, "4_1");
  EXPECT_FLOAT_EQ(again->Areas[0].Rect.height, 1.5f);
}

TEST(ClickableArea, CoversItsRectangleAndStaysDarkUntilPointedAt) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(1));
  SceneObject* o = h.Create("Area");
  auto* a = o->AddComponent<ClickablePageArea>();
  // The rectangle is given by its lower left corner and its size, while the object sits at the
  // centre: x is -3 + 2/2 = -2 and y is 1 + 1/2 = 1.5.
  a->InitArea(-3, 1, 2, 1, "4_1");
  h.Step();
  EXPECT_EQ(o->transform().position(), Vec3(-2, 1.5f, 0));
  const Bounds b = a->AreaRenderer->bounds();
  EXPECT_FLOAT_EQ(b.size().x, 2);
  EXPECT_FLOAT_EQ(b.size().y, 1);
  EXPECT_EQ(a->AreaRenderer->sortingLayerName, "Default");
  EXPECT_EQ(a->AreaRenderer->sortingOrder, 1);
  EXPECT_EQ(a->AreaRenderer->color, Color(0, 0, 0, 0));
  // The highlight's frame runs along the area's edges, inside them, and is hidden at rest.
  ASSERT_TRUE(a->AreaFrame);
  EXPECT_FALSE(a->AreaFrame->sceneObject().activeSelf());
  EXPECT_TRUE(a->AreaFrame->loop);
  // A line is drawn centred on its points, so the points lie half a line width in from the edges
  // to keep the stroke within the area.
  const float half = a->AreaFrame->startWidth / 2;
  EXPECT_GT(half, 0);
  ASSERT_EQ(a->AreaFrame->positionCount(), 4);
  for (const Vec3& p : a->AreaFrame->positions) {
    // The frame's points are relative to the area object, so its position is added before
    // comparing with the edges at x -3 and -1 and y 1 and 2.
    const Vec3 w = o->transform().position() + p;
    EXPECT_NEAR(std::min(std::abs(w.x - -3), std::abs(w.x - -1)), half, 1e-4f) << w.x;
    EXPECT_NEAR(std::min(std::abs(w.y - 1), std::abs(w.y - 2)), half, 1e-4f) << w.y;
  }
  std::vector<std::string> got;
  a->OnAreaOver.Add([&](std::string md) { got.push_back("over " + md); });
  a->OnAreaExit.Add([&] { got.push_back("exit"); });
  a->OnAreaClick.Add([&](std::string md) { got.push_back("click " + md); });
  h.Press(h.WorldToScreen({-2, 1.5f}));
  h.Step();  // the entering frame: ENTER only, the area stays dark
  EXPECT_EQ(a->AreaRenderer->color, Color(0, 0, 0, 0));
  EXPECT_FALSE(a->AreaFrame->sceneObject().activeSelf());
  // The highlight needs a second frame with the pointer over the area; the first one only reports
  // the entry.
  h.Step();
  // Lit: a light frame over a faint light wash, never a grey box.
  EXPECT_TRUE(a->AreaFrame->sceneObject().activeSelf());
  const Color frame = a->AreaFrame->startColor, wash = a->AreaRenderer->color;
  // This is the relative luminance of the colour. The weights add up to 1, so white gives 1 and
  // the bound asks for a clearly light frame.
  EXPECT_GT(0.2126f * frame.r + 0.7152f * frame.g + 0.0722f * frame.b, 0.75f);
  EXPECT_GT(frame.a, 0.8f);
  EXPECT_GT(std::min({wash.r, wash.g, wash.b}), 0.8f);
  EXPECT_GT(wash.a, 0);
  EXPECT_LT(wash.a, 0.2f);
  h.Release(h.WorldToScreen({-2, 1.5f}));
  h.Step();
  // The point (-6, -4) lies outside the rectangle, which spans x -3 to -1 and y 1 to 2. Pressing
  // there takes the pointer off the area and brings the exit event.
  h.Move(h.WorldToScreen({-6, -4}));
  h.Press(h.WorldToScreen({-6, -4}));
  h.Step();
  h.Release(h.WorldToScreen({-6, -4}));
  h.Step();
  EXPECT_EQ(a->AreaRenderer->color, Color(0, 0, 0, 0));
  EXPECT_FALSE(a->AreaFrame->sceneObject().activeSelf());
  // Only the first and last events have a fixed place; the click has to occur somewhere in the
  // list, so repeated events would not break the test.
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got.front(), "over 4_1");
  EXPECT_NE(std::find(got.begin(), got.end(), "click 4_1"), got.end());
  EXPECT_EQ(got.back(), "exit");
}

// The two flags do different things. Without CaptureEvents the area neither lights up nor reports
// anything. With OverrideMouseEvents it reports nothing either, but it still lights up as long as
// it captures.
TEST(ClickableArea, LockedAndOverriddenAreasTable) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(1));
  struct Case {
    bool capture, overrideEvents;
    bool lit;
    int events;
  } cases[] = {{true, false, true, 3}, {false, false, false, 0}, {true, true, true, 0}, {false, true, false, 0}};
  for (const auto& c : cases) {
    SceneObject* o = h.Create("Area");
    auto* a = o->AddComponent<ClickablePageArea>();
    a->InitArea(-3, 1, 2, 1, "2_1");
    a->CaptureEvents = c.capture;
    a->OverrideMouseEvents = c.overrideEvents;
    // A set counts each kind of event once, however often it fires, so 3 means that over, exit and
    // click all came.
    std::set<std::string> kinds;
    bool lit = false;
    a->OnAreaOver.Add([&](std::string) { kinds.insert("over"); });
    a->OnAreaExit.Add([&] { kinds.insert("exit"); });
    a->OnAreaClick.Add([&](std::string) { kinds.insert("click"); });
    h.Step();
    h.Press(h.WorldToScreen({-2, 1.5f}));
    h.Step(2);
    // Read while the pointer is still pressed on the area. After the pointer has left, the colour
    // must be fully transparent again in every case.
    lit = a->AreaRenderer->color.a > 0;
    EXPECT_EQ(a->AreaFrame->sceneObject().activeSelf(), lit) << c.capture << c.overrideEvents;
    h.Release(h.WorldToScreen({-2, 1.5f}));
    h.Step();
    h.Move(h.WorldToScreen({-6, -4}));
    h.Press(h.WorldToScreen({-6, -4}));
    h.Step();
    h.Release(h.WorldToScreen({-6, -4}));
    h.Step();
    EXPECT_EQ(lit, c.lit) << c.capture << c.overrideEvents;
    EXPECT_EQ(static_cast<int>(kinds.size()), c.events) << c.capture << c.overrideEvents;
    EXPECT_EQ(a->AreaRenderer->color.a, 0) << c.capture << c.overrideEvents;
    // The next case puts its area on the same rectangle, so this one must be gone at once or both
    // would react. It also ends the listeners that refer to this iteration's locals.
    DestroyImmediate(o);
  }
}

TEST(ClickableArea, ARectangleThatDoesNotFitTheTextureGetsNoSpriteAndNoCollider) {
  Harness h(Harness::ProductContent());
  // Zero width, negative height, too wide and too tall: all four end in the same warning, with no
  // sprite and no collider.
  for (auto [w, hh] : std::vector<std::pair<float, float>>{{0, 1}, {2, -1}, {16, 1}, {2, 10.5f}}) {
    h.ClearLogs();
    SceneObject* o = h.Create("Area");
    auto* a = o->AddComponent<ClickablePageArea>();
    // No step follows: the size is checked within InitArea, so the warning and the missing sprite
    // can be seen as soon as it returns.
    a->InitArea(0, 0, w, hh, "x");
    EXPECT_FALSE(a->AreaRenderer->sprite) << w << "x" << hh;
    EXPECT_EQ(o->GetComponent<BoxCollider2D>(), nullptr) << w << "x" << hh;
    EXPECT_EQ(h.CountLogs("does not fit the texture", static_cast<int>(LogType::Warning)), 1) << w << "x" << hh;
    DestroyImmediate(o);
  }
}

TEST(AreaLoader, EachSpreadLoadsTheFileOfItsEvenPage) {
  Harness h(Harness::ProductContent());
  Magazine mag(h);
  EXPECT_EQ(h.CountLogs("[DefaultAreaManager]Loading metadata from page 0!"), 1);
  EXPECT_EQ(h.CountLogs("No metadata found"), 0);  // Page0 holds an empty list
  EXPECT_EQ(CountAreas(), 0);
  // Pages 2 and 3 form one spread and share the file Page2.json, which is why areas of both pages
  // appear below.
  mag.v->LoadPage(2);
  h.Step();
  EXPECT_EQ(CountAreas(), 4);
  for (const char* name : {"ClickableArea_2_1", "ClickableArea_2_2", "ClickableArea_3_1", "ClickableArea_3_2"})
    EXPECT_NE(Find(name), nullptr) << name;
  // The odd page goes first, to show that 7 is brought down to 6. Asking for 6 afterwards loads
  // the same spread again, and the file is looked up anew, as the cleared log shows.
  for (int page : {7, 6}) {
    h.ClearLogs();
    mag.v->LoadPage(page);
    EXPECT_EQ(h.CountLogs("[DefaultAreaManager]Loading metadata from page 6!"), 1) << page;
    EXPECT_EQ(h.CountLogs("[DefaultAreaManager]Revista/cap1/areas/Page6.json not exits!"), 1) << page;
    EXPECT_EQ(h.CountLogs("No metadata found for page 6", static_cast<int>(LogType::Warning)), 1) << page;
    h.Step();
    EXPECT_EQ(CountAreas(), 0) << page;
    // The list must be emptied as well as the scene, or the loader would go on holding the areas
    // of the previous spread.
    EXPECT_TRUE(mag.loader->pageAreas().empty());
  }
  mag.v->LoadPage(5);
  h.Step();
  EXPECT_EQ(CountAreas(), 4);
  EXPECT_NE(Find("ClickableArea_4_1"), nullptr);
}

// The same kind of metadata leads to a different folder in each scene: 4_1 becomes cap1revista/4_1
// in the first and 5_2 becomes cap2revista/5_2 in the second.
TEST(AreaLoader, HoverShowsTheAreaPictureOfTheScene) {
  for (auto [scene, metadata, picture] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"Cap1Revista", "4_1", "cap1revista/4_1"}, {"Cap2Revista", "5_2", "cap2revista/5_2"}}) {
    Harness h(Harness::ProductContent());
    Magazine mag(h, scene);
    mag.v->LoadPage(4);
    h.Step();
    SceneObject* area = Find("ClickableArea_" + metadata);
    ASSERT_NE(area, nullptr) << scene;
    const Vec2 at = area->transform().position().xy();
    h.Press(h.WorldToScreen(at));
    // Two steps, because an area reports the entry in the first frame and lights up only in the
    // next.
    h.Step(2);
    EXPECT_TRUE(mag.preview()->activeSelf()) << scene;
    EXPECT_EQ(mag.rendered(mag.v->previewImage), picture) << scene;
    h.Release(h.WorldToScreen(at));
    h.Step();
    // The tap opened the area's picture, not the quarter's detail under it.
    EXPECT_TRUE(mag.v->detailViewHolder->activeSelf()) << scene;
    EXPECT_EQ(mag.rendered(mag.v->detailView), picture) << scene;
    // The area picture uses the same holder and renderer as the viewer's own detail view, yet
    // detailViewOpen() stays false. An active holder therefore does not tell which of the two is
    // showing.
    EXPECT_FALSE(mag.v->detailViewOpen()) << scene;
  }
}

TEST(AreaLoader, AnAreaClickLocksTheAreasUntilBack) {
  Harness h(Harness::ProductContent());
  Magazine mag(h);
  SceneObject* close = h.Create("Close");
  // A plain object takes the place of the close button, so the test can watch the loader hide and
  // restore it.
  mag.loader->gameCloseButton = close;
  mag.v->LoadPage(2);
  h.Step();
  // The loader hides the parent of the page number field, not the field itself, so the parent is
  // what has to be watched.
  SceneObject* holder = mag.v->pageNumberField->transform().parent() ? &mag.v->pageNumberField->transform().parent()->sceneObject() : nullptr;
  ASSERT_NE(holder, nullptr);
  SceneObject* area = Find("ClickableArea_3_2");
  ASSERT_NE(area, nullptr);
  h.Tap(area->transform().position().xy());
  EXPECT_TRUE(mag.v->detailViewHolder->activeSelf());
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_FALSE(mag.preview()->activeSelf());
  EXPECT_FALSE(close->activeSelf());
  // Locked areas must also be dark: a highlight left on from the tap would otherwise show with
  // nothing left to clear it.
  for (const auto& a : mag.loader->pageAreas()) {
    EXPECT_FALSE(a->CaptureEvents);
    EXPECT_EQ(a->AreaRenderer->color.a, 0);
  }
  // The blocker under the back button keeps taps off the spread and the buttons it covers.
  h.Tap(Vec2{8.55f, -0.95f});
  // An unchanged page number shows that the tap did not reach the controls that turn pages.
  EXPECT_EQ(mag.v->CurrentPageNumber(), 2);
  // Going back must undo everything the click changed: the picture closes, the page number and the
  // close button return, and each area captures events again.
  h.Tap(mag.v->detailViewBackButton->transform().position().xy());
  EXPECT_FALSE(mag.v->detailViewHolder->activeSelf());
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  for (const auto& a : mag.loader->pageAreas()) EXPECT_TRUE(a->CaptureEvents);
}

// The loader can learn of a spread in two ways: from the viewer's page event, or by looking at
// what is already open when it starts. Both orders must end with the same four areas.
TEST(AreaLoader, EitherStartOrderGivesTheFirstSpreadItsAreas) {
  for (bool loaderFirst : {true, false}) {
    Harness h(Harness::ProductContent());
    Viewer m(h, Spreads(4), false);
    // The viewer must not open a spread by itself, or the test could not decide whether the loader
    // or the spread comes first.
    m.v->autoLoad = false;
    SceneObject* o = h.Create("Areas");
    auto* manager = o->AddComponent<DefaultAreaManager>();
    manager->JsonPath = "Revista/cap1/areas";
    if (!loaderFirst) {
      h.Step();
      // No loader exists yet to hear this page change, so the areas can only come from the loader
      // picking up the open spread in the later step.
      m.v->LoadPage(2);  // the viewer shows a spread before the loader exists
    }
    auto* loader = o->AddComponent<AreaLoader>();
    loader->revista = m.v;
    loader->areaManager = manager;
    if (loaderFirst) {
      h.Step();
      m.v->LoadPage(2);
    }
    h.Step();
    EXPECT_EQ(loader->pageAreas().size(), 4u) << (loaderFirst ? "loader first" : "viewer first");
    // Exactly one load: a loader that handled both the open spread and an event for it would read
    // the file twice.
    EXPECT_EQ(h.CountLogs("[DefaultAreaManager]Loading metadata from page 2!"), 1) << loaderFirst;
  }
}

// A content overlay of the test's own: bad metadata files and areas whose metadata tries to leave the
// resources, with files planted beside the resources folder.
struct Overlay {
  // The process number keeps test processes that run at the same time out of each other's folder.
  // This member has to stay above dir, which is built from it.
  fs::path top = fs::temp_directory_path() / ("revista_magazine_" + std::to_string(::getpid()));
  fs::path dir = top / "overlay";
  Overlay() {
    // Clears what an aborted run with the same process number may have left behind.
    fs::remove_all(top);
    Write(dir / "resources" / "Test" / "bad" / "Page0.json", "{\"Areas\": [ {\"Rect\": ");
    // Unlike Page0.json, which is cut off, this is well-formed JSON with text where a number
    // belongs, so both kinds of failure are covered.
    Write(dir / "resources" / "Test" / "bad" / "Page2.json", "{\"Areas\": [ {\"Rect\": {\"x\": \"left\"}} ]}");
    VirtualRevistAreas doc;
    // Steps to a parent folder, an absolute path, parent steps hidden behind a folder name, and a
    // backslash. Seen from dir/resources, "../../outside" would lead to top/outside and
    // "a/../../b" to dir/b.
    for (const char* md : {"../../outside", "/etc/hostname", "a/../../b", "..\\x"}) {
      VirtualRevistArea a;
      // The size is read before the area is added, so x runs -7, -3.5, 0, 3.5. With a width of 3
      // this leaves gaps of 0.5, and each area can be pressed on its own.
      a.Rect = AreaRect(-7 + 3.5f * static_cast<float>(doc.Areas.size()), 1, 3, 2, {});
      a.Metadata = md;
      doc.Areas.push_back(a);
    }
    // Written through ToJson() so that the backslash in the metadata is escaped properly and the
    // file itself is valid.
    Write(dir / "resources" / "Test" / "unsafe" / "Page0.json", doc.ToJson());
    // Where the unsafe names would lead from the resources folder.
    for (const fs::path& p : {dir / "outside.svg", top / "outside.svg", dir / "b.svg", dir / "resources" / "..\\x.svg"})
      Write(p, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>");
  }
  // The harness reads from this folder, so the overlay must be declared before it and go away
  // after it.
  ~Overlay() { fs::remove_all(top); }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  Harness::Options options() const {
    auto o = Harness::ProductContent();
    o.overlays.push_back(dir);
    return o;
  }
};

TEST(AreaLoader, UnreadableMetadataLeavesTheViewerUsableWithoutAreas) {
  Overlay overlay;
  Harness h(overlay.options());
  Viewer m(h, Spreads(4), false);
  SceneObject* o = h.Create("Areas");
  auto* manager = o->AddComponent<DefaultAreaManager>();
  manager->JsonPath = "Test/bad";
  auto* loader = o->AddComponent<AreaLoader>();
  loader->revista = m.v;
  loader->areaManager = manager;
  h.Step();
  for (int page : {0, 2}) {
    h.ClearLogs();
    // Bad metadata does not make the page change fail: the spread opens, one error names the file,
    // and the usual message about missing metadata follows.
    EXPECT_TRUE(m.v->LoadPage(page));
    EXPECT_EQ(h.CountLogs("[DefaultAreaManager]Could not load metadata from page " + std::to_string(page) +
                              " (resources/Test/bad/Page" + std::to_string(page) + ".json is not valid page metadata)",
                          static_cast<int>(LogType::Error)), 1) << page;
    EXPECT_EQ(h.CountLogs("No metadata found for page " + std::to_string(page)), 1) << page;
    h.Step();
    EXPECT_EQ(CountAreas(), 0);
  }
  // Starting from spread 2, the next one is 4 and 5, so paging goes on as usual after both
  // failures.
  m.v->GoNext();
  EXPECT_EQ(m.current(), (std::vector<int>{4, 5}));
}

TEST(PathSafety, AreaMetadataNeverReadsAFileOutsideTheResources) {
  Overlay overlay;
  Harness h(overlay.options());
  Viewer m(h, Spreads(4), false);
  SceneObject* o = h.Create("Areas");
  auto* manager = o->AddComponent<DefaultAreaManager>();
  manager->JsonPath = "Test/unsafe";
  m.v->useAtlas = false;  // area pictures by resource path
  auto* loader = o->AddComponent<AreaLoader>();
  loader->revista = m.v;
  loader->areaManager = manager;
  // Nothing calls LoadPage() here: the viewer opens its first spread by itself, and that reads
  // Page0.json with the four areas.
  h.Step(2);
  ASSERT_EQ(loader->pageAreas().size(), 4u);  // the areas themselves are still made
  for (const auto& a : loader->pageAreas()) {
    h.ClearLogs();
    // Each name must be refused with a null picture and a single warning, although the overlay has
    // put picture files where such names could lead.
    EXPECT_EQ(loader->AreaPicture(a->Metadata), nullptr) << a->Metadata;
    EXPECT_EQ(h.CountLogs("Resource", static_cast<int>(LogType::Warning)), 1) << a->Metadata;
    const Vec2 at = a->transform().position().xy();
    h.Press(h.WorldToScreen(at));
    h.Step(2);
    // The same refusal has to hold on the way through the pointer: hovering must leave the preview
    // without a sprite, and the tap below must leave the detail view without one.
    EXPECT_FALSE(m.preview->GetComponent<SpriteRenderer>()->sprite) << a->Metadata;
    h.Release(h.WorldToScreen(at));
    h.Step();
    EXPECT_FALSE(m.detailHolder->GetComponent<SpriteRenderer>()->sprite) << a->Metadata;
    // The tap locked all areas, so the detail view must be closed before the next one can react.
    m.Tap(m.back);
  }
}

// The side follows from x: 0 and below is left, 0.5 and 7 are right. The metadata is the page, an
// underscore and the index plus one. Left page 4 with an area at 0.5 and index 1 gives page 4 + 1
// and number 1 + 1, so "5_2".
TEST(Authoring, DrawnAreasSidesMetadataOutlineAndRemoval) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(1));
  VirtualBookMetadataGenerator gen;
  struct Case {
    float x;
    DrawAreaSide side;
    int left, index;
    const char* metadata;
  } cases[] = {{0.5f, DrawAreaSide::Right, 4, 1, "5_2"}, {0, DrawAreaSide::Left, 4, 0, "4_1"},
               {-3, DrawAreaSide::Left, 2, 2, "2_3"}, {7, DrawAreaSide::Right, 0, 0, "1_1"}};
  for (const auto& c : cases) {
    // This area belongs to no scene object, so setting the rectangle and asking for the side have
    // to work without one.
    DrawnArea area;
    area.SetAreaRect({c.x, 1, 2, 1});
    EXPECT_EQ(area.Side(), c.side) << c.x;
    EXPECT_EQ(gen.Generate(area, c.left, c.index), c.metadata) << c.x;
  }
  gen.Reset();

  SceneObject* o = h.Create("Drawn");
  auto* line = o->AddComponent<LineRenderer>();
  SceneObject* remove = m.Button("Remove", {0, 0});
  auto* drawn = o->AddComponent<DrawnArea>();
  drawn->outline = line;
  drawn->removeButton = remove;
  drawn->SetAreaRect({1, -2, 3, 2});
  int removed = 0;
  drawn->OnDrawnAreaRemove.Add([&](DrawnArea* d) {
    ++removed;
    EXPECT_EQ(d, drawn);
  });
  h.Step();
  // The rectangle starts at (1, -2) and measures 3 by 2, so it ends at (4, 0). The outline runs
  // from the lower left corner upwards and repeats its first point to close the shape.
  EXPECT_EQ(line->positions, (std::vector<Vec3>{{1, -2, 0}, {1, 0, 0}, {4, 0, 0}, {4, -2, 0}, {1, -2, 0}}));
  EXPECT_TRUE(o->GetComponent<BoxCollider2D>()->isTrigger());
  // The remove button sits at the lower right corner: 1 + 3 = 4, and y stays -2.
  EXPECT_EQ(remove->transform().position(), Vec3(4, -2, 0));
  EXPECT_EQ(drawn->Metadata(), "");
  drawn->SetMetadata("4_1");
  EXPECT_EQ(drawn->Metadata(), "4_1");
  // Removal destroys the object, so the plain pointer must not be used after the taps. The Ref
  // turns false instead, which is what the last check reads.
  Ref<SceneObject> alive(o);
  m.Tap(remove);
  // A second tap at the same place must find nothing to remove, so the event has fired only once.
  m.Tap(remove);
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace magazine_test
