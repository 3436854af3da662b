/*
 * Turns lists of page numbers into spreads, places a camera, sprites and colliders in the harness
 * scene, and hands them to a VirtualRevista whose page changes are recorded. Tests drive the
 * component by taps, typed text or direct calls, then read back the spread, the field, the preview
 * sprite and the recorded numbers. The harness is held by reference and must outlive the Viewer,
 * which must stay where it was built because the page-change handler captures its address.
 * Construction ends with one step unless the test asks to finish the setup and step itself.
 */
#pragma once
// A magazine viewer built in code over the product's content: spreads from an atlas that has every
// spread and detail name, four quarters, preview, detail view with back button, page field, next and
// previous and chapter buttons as sprites with colliders.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "engine/ui/input_field.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/magazine/virtual_revista.h"

namespace magazine_test {

using namespace engine;
using namespace KivUtils::Revista;
using KivUtils::Events::MouseEventType;

// Each inner list becomes one spread in the given order, so {{6, 7}, {8}} gives a double page
// followed by a single page.
inline std::vector<PageDefinition> Spreads(std::vector<std::vector<int>> numbers) {
  std::vector<PageDefinition> out;
  for (auto& n : numbers) {
    PageDefinition p;
    p.pageNumbers = n;
    out.push_back(std::move(p));
  }
  return out;
}
// Two-page spreads [0,1], [2,3], ... count of them.
inline std::vector<PageDefinition> Spreads(int count) {
  std::vector<std::vector<int>> n;
  // Spread i starts at page 2 * i, so a count of 4 ends with {6, 7}; zero or less gives an empty
  // list.
  for (int i = 0; i < count; ++i) n.push_back({2 * i, 2 * i + 1});
  return Spreads(n);
}

struct Viewer {
  Harness& h;
  VirtualRevista* v = nullptr;
  SceneObject* quarters[4]{};
  SceneObject *preview = nullptr, *detailHolder = nullptr, *back = nullptr, *next = nullptr, *prev = nullptr;
  SceneObject *nextChapter = nullptr, *prevChapter = nullptr;
  ui::InputField* field = nullptr;
  // Numbers raised by PageChanged in order of arrival, including the one from the first step;
  // tests clear it before the part they measure.
  std::vector<int> changes;

  // No sprite is set, so a button is found through its 1 by 1 collider alone.
  SceneObject* Button(const std::string& name, Vec2 at, const std::string& layer = "ui5", int order = 0) {
    SceneObject* o = h.Create(name);
    o->transform().SetPosition(Vec3(at, 0));
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    o->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    return o;
  }

  // Builds the viewer; `details` false leaves the atlas without detail pictures.
  Viewer(Harness& harness, std::vector<PageDefinition> pages, bool start = true, bool details = true) : h(harness) {
    if (!Camera::main()) {
      SceneObject* cam = h.Create("Main Camera");
      cam->SetTag("MainCamera");
      cam->transform().SetPosition({0, 0, -10});
      cam->AddComponent<Camera>()->halfHeight = 5.4f;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    auto tex = Texture::Solid(Color::White(), 4, 4);
    // Spread {2, 3} adds "2-3" and the details 2_1, 2_2, 3_1 and 3_2, two for each page. They
    // share one texture, so only their names tell them apart.
    for (const auto& p : pages) {
      atlas->Add(p.ToString(), Sprite::FromTexture(tex));
      if (details)
        for (int n : p.pageNumbers)
          for (int d = 1; d <= 2; ++d) atlas->Add(std::to_string(n) + "_" + std::to_string(d), Sprite::FromTexture(tex));
    }
    SceneObject* spread = h.Create("Spread");
    auto* spreadRenderer = spread->AddComponent<SpriteRenderer>();
    spreadRenderer->sortingLayerName = "world1";
    // Upper left, lower left, upper right, lower right. At 7.5 by 4.7 they meet at the origin and
    // cover x -7.5 to 7.5 and y -4.7 to 4.7, clear of the turning buttons at x 8.5.
    const Vec2 centres[4] = {{-3.75f, 2.35f}, {-3.75f, -2.35f}, {3.75f, 2.35f}, {3.75f, -2.35f}};
    for (int i = 0; i < 4; ++i) {
      quarters[i] = h.Create("Quarter" + std::to_string(i));
      quarters[i]->transform().SetPosition(Vec3(centres[i], 0));
      quarters[i]->AddComponent<BoxCollider2D>()->SetSize({7.5f, 4.7f});
    }
    preview = h.Create("Preview");
    auto* previewImage = preview->AddComponent<SpriteRenderer>();
    detailHolder = h.Create("DetailHolder");
    auto* detailView = detailHolder->AddComponent<SpriteRenderer>();
    detailHolder->SetActive(false);
    // This one lies inside the lower right quarter, hence its own sorting layer and order.
    back = Button("Back", {5.6f, -3.6f}, "foreground9", 2);
    next = Button("Next", {8.5f, -1});
    prev = Button("Prev", {-8.5f, -1});
    nextChapter = Button("NextChapter", {8.5f, 1});
    prevChapter = Button("PrevChapter", {-8.5f, 1});
    SceneObject* holder = h.Create("PageNumberHolder");
    SceneObject* f = h.Create("PageNumberField");
    f->transform().SetParent(&holder->transform());
    field = f->AddComponent<ui::InputField>();

    SceneObject* o = h.Create("Magazine");
    v = o->AddComponent<VirtualRevista>();
    // Moved only now, because the atlas loop above still had to read the spreads.
    v->pages = std::move(pages);
    v->useAtlas = true;
    v->spriteAtlas = atlas;
    v->doublePageRenderer = spreadRenderer;
    for (auto* q : quarters) v->pageColliders.emplace_back(q);
    v->previewFrame = preview;
    v->previewImage = previewImage;
    v->detailViewHolder = detailHolder;
    v->detailView = detailView;
    v->detailViewBackButton = back;
    v->pageNumberField = field;
    v->nextBtn = {Ref<SceneObject>(next)};
    v->prevBtn = {Ref<SceneObject>(prev)};
    v->nextChapterBtns = {Ref<SceneObject>(nextChapter)};
    v->prevChapterBtns = {Ref<SceneObject>(prevChapter)};
    v->chapterPageNumbers = {0, 4};
    v->hasContent = false;
    // Subscribed before the first step, so the page shown at start-up is recorded too.
    v->PageChanged.Add([this](int p) { changes.push_back(p); });
    if (start) h.Step();
  }

  // Gives an empty list when no spread is current, so a comparison fails instead of dereferencing
  // null.
  std::vector<int> current() const { return v->currentPage() ? v->currentPage()->pageNumbers : std::vector<int>{}; }
  void Type(const std::string& text) { v->OnPageNumberEdited(text); }
  void Tap(SceneObject* o) { h.Tap(o->transform().position().xy()); }
  void Tap(Vec2 world) { h.Tap(world); }
  // Empty both for a hidden preview and for a visible one without a sprite.
  std::string previewName() const {
    auto* r = preview->GetComponent<SpriteRenderer>();
    return preview->activeSelf() && r->sprite ? r->sprite->name : "";
  }
};

}  // namespace magazine_test
