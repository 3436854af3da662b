#pragma once
// The page viewer of a chapter's magazine: one spread at a time, turned with next and previous buttons,
// chapter jumps, a typed page number or a table of contents; hover previews and a large detail view of
// the spread's quarters; spread images kept only around the current spread.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/controls.h"
#include "engine/ui/input_field.h"
#include "framework/input/mouse_events.h"
#include "framework/magazine/content_button.h"
#include "framework/magazine/page_definition.h"

namespace KivUtils::Revista {

// An event that has happened once: a handler added afterwards is called at once.
class OnceEvent {
 public:
  void Add(std::function<void()> handler);
  void Raise();
  bool raised() const { return raised_; }

 private:
  engine::Event<> event_;
  bool raised_ = false;
};

class VirtualRevista : public engine::Component {
 public:
  // ---- authored settings ----
  std::vector<PageDefinition> pages;
  bool useAtlas = false;
  std::shared_ptr<engine::SpriteAtlas> spriteAtlas;
  std::string doubleLocationInResources;
  std::string detailLocationInResources;
  engine::Ref<engine::SpriteRenderer> doublePageRenderer;
  std::vector<engine::Ref<engine::SceneObject>> pageColliders;
  engine::Ref<engine::SceneObject> previewFrame;
  engine::Ref<engine::SpriteRenderer> previewImage;
  engine::Ref<engine::SceneObject> detailViewHolder;
  engine::Ref<engine::SpriteRenderer> detailView;
  engine::Ref<engine::SceneObject> detailViewBackButton;
  engine::Ref<engine::ui::InputField> pageNumberField;
  // Each a canvas button or a scene object with a 2D collider.
  std::vector<engine::Ref<engine::SceneObject>> nextBtn, prevBtn;
  std::vector<engine::Ref<engine::SceneObject>> nextChapterBtns, prevChapterBtns;
  std::vector<int> chapterPageNumbers;
  bool hasContent = true;
  engine::Ref<engine::SceneObject> content;
  std::vector<engine::Ref<ContentButton>> contentButtons;
  engine::Ref<engine::SceneObject> contentOpenButton;
  engine::Ref<engine::ui::Button> contentCloseButton;
  bool autoLoad = true;
  int neighboringPagesToCache = 2;
  bool canNavigate = true;
  // The number the page field shows for a spread whose first page is below it: with 1, the cover's
  // spread (pages 0-1) shows as page 1, and typing 1 opens it. 0 shows the page numbers as they are.
  int firstShownPageNumber = 0;

  // ---- state ----
  int currentDefinitionIndex = 0;
  int minPageNumber = 0;
  // The left page of the last spread.
  int maxPageNumber = 0;
  std::array<bool, 4> isOver{};
  bool isInitialized = false;

  // ---- events ----
  engine::Event<int> PageChanged;
  engine::Event<bool> DetailedViewEnabled;
  engine::Event<bool> ContentHandler;
  OnceEvent Initialized;

  // The number in the page number field, made even and clamped (written back when it changed).
  int CurrentPageNumber();
  bool LoadPage(int pageNr);
  void LoadContentPage(int pageNr);
  void GoNext();
  void GoPrev();
  // 1: the next chapter's first page, -1: the previous one's.
  void GoChapter(int direction);
  void OpenContent();
  void CloseContent(float delay);
  bool BlockPreview() const { return blockPreview_; }
  void SetBlockPreview(bool block);
  bool detailViewOpen() const { return detailOpen_; }
  const PageDefinition* currentPage() const;
  // The sprite of a picture by name, from the atlas or from prefix + name; none when missing.
  std::shared_ptr<engine::Sprite> LoadImage(const std::string& prefix, const std::string& name, bool quiet = false);

  // Pointer handlers.
  void OnPageCollider(engine::SceneObject* target, Events::MouseEventType type);
  void OnNextClick(engine::SceneObject* target, Events::MouseEventType type);
  void OnPrevClick(engine::SceneObject* target, Events::MouseEventType type);
  void OnNextChapterClick(engine::SceneObject* target, Events::MouseEventType type);
  void OnPrevChapterClick(engine::SceneObject* target, Events::MouseEventType type);
  void OnContentOpenClick(engine::SceneObject* target, Events::MouseEventType type);
  void OnDetailBackClick(engine::SceneObject* target, Events::MouseEventType type);
  void OnPageNumberEdited(const std::string& text);

  void Start() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<VirtualRevista>& f);
  // Each spread's picture (location + page numbers) must open.
  void CheckContent(std::vector<std::string>& problems) const override;

 private:
  void DoCache();
  void ReleaseImage(std::shared_ptr<engine::Sprite>& sprite);
  void HandleTyped(const std::string& text);
  void Step(int delta);
  void RefreshPreview();
  void SetupChapterNavigation();
  // The field's text for a spread's first page number.
  std::string Shown(int pageNr) const;
  // The chapter buttons look usable only where they would move.
  void UpdateChapterButtons();
  void Wire(const engine::Ref<engine::SceneObject>& button, std::function<void()> action);
  void Listen(engine::SceneObject* obj, void (VirtualRevista::*handler)(engine::SceneObject*, Events::MouseEventType));
  engine::Routine CloseContentRoutine(float delay);
  engine::Routine UnblockAtEndOfFrame();

  const void* Owner() const { return this; }

  bool blockPreview_ = false;
  bool detailOpen_ = false;
  std::vector<engine::Ref<Events::MouseEventSystem>> listened_;
  std::vector<engine::Ref<engine::ui::Button>> buttons_;
  engine::Event<>::Token endEditToken_ = 0;
};
ENGINE_COMPONENT(VirtualRevista, engine::Component)

}  // namespace KivUtils::Revista
