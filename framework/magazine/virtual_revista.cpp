/*
 * Shows a magazine one spread at a time and handles its navigation, picture cache, table of
 * contents and detail view. Page buttons and typed numbers pass through HandleTyped, which rounds
 * and clamps the number, while chapter moves call LoadPage directly; LoadPage selects the spread,
 * refreshes the cache and raises PageChanged. The number field doubles as state: CurrentPageNumber
 * and Step read the position back from its text, so it must be updated before listeners run. Three
 * flags gate input: blockPreview_ during the contents, detailOpen_ and canNavigate around the
 * detail view.
 */
#include "framework/magazine/virtual_revista.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "framework/input/mouse_event_proccessor.h"

namespace KivUtils::Revista {

using Events::MouseEventType;

void OnceEvent::Add(std::function<void()> handler) {
  // A handler added after the event was raised runs at once, so late subscribers do not miss it.
  if (raised_) {
    handler();
    return;
  }
  event_.Add(std::move(handler));
}

void OnceEvent::Raise() {
  // Set before the handlers run: a handler added by one of them is then called directly instead of
  // joining the list that is emptied below.
  raised_ = true;
  event_.Raise();
  event_.RemoveAll();
}

namespace {

// A whole decimal integer (optional sign), or none; beyond int range reads as 0.
std::optional<long long> ParseInt(const std::string& text) {
  long long v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec == std::errc::result_out_of_range) return 0;
  // The whole text must be used up: "12a" and an empty text give none.
  if (ec != std::errc() || p != e || b == e) return std::nullopt;
  // 3000000000 fits long long but not int, so it reads as 0; callers can therefore narrow the
  // result to int without losing digits.
  if (v > INT_MAX || v < INT_MIN) return 0;
  return v;
}

using MouseHandler = Events::MouseEventSystem::MouseDelegate::Handler;
using ClickHandler = engine::Event<>::Handler;

// One switch for the whole mouse processor, so it also affects the clickable areas.
void CaptureMoves(bool on) { Events::MouseEventProccessor::Instance()->captureMouseMouveEvents = on; }

}  // namespace

void VirtualRevista::Describe(engine::Fields<VirtualRevista>& f) {
  f.Field("pages", &VirtualRevista::pages)
      .Field("useAtlas", &VirtualRevista::useAtlas)
      .Field("spriteAtlas", &VirtualRevista::spriteAtlas)
      .Field("doubleLocationInResources", &VirtualRevista::doubleLocationInResources)
      .Field("detailLocationInResources", &VirtualRevista::detailLocationInResources)
      .Field("doublePageRenderer", &VirtualRevista::doublePageRenderer)
      .Field("pageColliders", &VirtualRevista::pageColliders)
      .Field("previewFrame", &VirtualRevista::previewFrame)
      .Field("previewImage", &VirtualRevista::previewImage)
      .Field("detailViewHolder", &VirtualRevista::detailViewHolder)
      .Field("detailView", &VirtualRevista::detailView)
      .Field("detailViewBackButton", &VirtualRevista::detailViewBackButton)
      .Field("pageNumberField", &VirtualRevista::pageNumberField)
      .Field("nextBtn", &VirtualRevista::nextBtn)
      .Field("prevBtn", &VirtualRevista::prevBtn)
      .Field("nextChapterBtns", &VirtualRevista::nextChapterBtns)
      .Field("prevChapterBtns", &VirtualRevista::prevChapterBtns)
      .Field("chapterPageNumbers", &VirtualRevista::chapterPageNumbers)
      .Field("hasContent", &VirtualRevista::hasContent)
      .Field("content", &VirtualRevista::content)
      .Field("contentButtons", &VirtualRevista::contentButtons)
      .Field("contentOpenButton", &VirtualRevista::contentOpenButton)
      .Field("contentCloseButton", &VirtualRevista::contentCloseButton)
      .Field("autoLoad", &VirtualRevista::autoLoad)
      .Field("neighboringPagesToCache", &VirtualRevista::neighboringPagesToCache)
      .Field("canNavigate", &VirtualRevista::canNavigate)
      .Field("firstShownPageNumber", &VirtualRevista::firstShownPageNumber);
}

// ---- start ----

void VirtualRevista::Listen(engine::SceneObject* obj,
                            void (VirtualRevista::*handler)(engine::SceneObject*, MouseEventType)) {
  // Unset scene references are skipped, so optional buttons need no check at the call.
  if (!obj) return;
  auto* events = obj->GetOrAddComponent<Events::MouseEventSystem>();
  // Registered under Owner() so that OnDestroy can remove the handler without keeping a token;
  // listened_ records where to look.
  events->MouseEvent.Add(Owner(), MouseHandler([this, handler](engine::SceneObject* t, MouseEventType type) { (this->*handler)(t, type); }));
  listened_.emplace_back(events);
}

// Takes either kind of button: a canvas button reports through onClick, while another object gets
// a mouse event system whose events are filtered down to clicks.
void VirtualRevista::Wire(const engine::Ref<engine::SceneObject>& button, std::function<void()> action) {
  engine::SceneObject* obj = button.get();
  if (!obj) return;
  if (auto* b = obj->GetComponent<engine::ui::Button>()) {
    b->onClick.listeners.Add(Owner(), ClickHandler(action));
    buttons_.emplace_back(b);
    return;
  }
  auto* events = obj->GetOrAddComponent<Events::MouseEventSystem>();
  events->MouseEvent.Add(Owner(), MouseHandler([action](engine::SceneObject*, MouseEventType type) {
    if (type == MouseEventType::CLICK) action();
  }));
  listened_.emplace_back(events);
}

void VirtualRevista::Start() {
  if (previewFrame) previewFrame->SetActive(false);
  // Both ends must have page numbers before the limits are taken. They are needed early, because
  // the field text and each later clamp depend on them.
  if (!pages.empty() && !pages.front().pageNumbers.empty() && !pages.back().pageNumbers.empty()) {
    minPageNumber = pages.front().pageNumbers.front();
    // The left page of the last spread: a single-page last spread stays reachable.
    maxPageNumber = pages.back().pageNumbers.front();
  }
  for (const auto& c : pageColliders) Listen(c.get(), &VirtualRevista::OnPageCollider);
  if (hasContent) {
    for (const auto& cb : contentButtons) {
      if (!cb) continue;
      // The lambda keeps its own reference and tests it on each click, so a content button that
      // has been destroyed in the meantime is ignored.
      const engine::Ref<ContentButton> ref = cb;
      Wire(engine::Ref<engine::SceneObject>(&cb->sceneObject()), [this, ref] {
        if (ref) LoadPage(ref->chapterPageIndex);
      });
    }
    Listen(contentOpenButton.get(), &VirtualRevista::OnContentOpenClick);
    if (contentCloseButton) {
      contentCloseButton->onClick.listeners.Add(Owner(), ClickHandler([this] { CloseContent(0.5f); }));
      buttons_.emplace_back(contentCloseButton.get());
    }
  }
  if (pageNumberField) {
    endEditToken_ = pageNumberField->onEndEdit.AddListener([this](std::string text) { OnPageNumberEdited(text); });
    pageNumberField->SetTextWithoutNotify(Shown(minPageNumber));
  }
  CaptureMoves(true);
  if (autoLoad && !pages.empty() && !pages.front().pageNumbers.empty()) LoadPage(pages.front().pageNumbers.front());
  // The lists are paired by index: a previous button is wired only if a next button exists at the
  // same position.
  for (std::size_t i = 0; i < nextBtn.size(); ++i) {
    Wire(nextBtn[i], [this] { GoNext(); });
    if (i < prevBtn.size()) Wire(prevBtn[i], [this] { GoPrev(); });
  }
  Listen(detailViewBackButton.get(), &VirtualRevista::OnDetailBackClick);
  SetupChapterNavigation();
  // Handlers of this event run before isInitialized turns true, so they cannot rely on that flag.
  Initialized.Raise();
  isInitialized = true;
}

// The handlers capture this, so they must be detached before the viewer goes away. Objects that
// were destroyed earlier read null and are skipped.
void VirtualRevista::OnDestroy() {
  for (auto& e : listened_)
    if (e) e->MouseEvent.RemoveOwner(Owner());
  for (auto& b : buttons_)
    if (b) b->onClick.listeners.RemoveOwner(Owner());
  if (pageNumberField && endEditToken_) pageNumberField->onEndEdit.RemoveListener(endEditToken_);
  listened_.clear();
  buttons_.clear();
}

void VirtualRevista::SetupChapterNavigation() {
  if (!chapterPageNumbers.empty() && !nextChapterBtns.empty()) {
    for (std::size_t i = 0; i < nextChapterBtns.size(); ++i) {
      Wire(nextChapterBtns[i], [this] { GoChapter(1); });
      if (i < prevChapterBtns.size()) Wire(prevChapterBtns[i], [this] { GoChapter(-1); });
    }
    return;
  }
  // Without chapter numbers or next-chapter buttons there is nothing to navigate, so both sets of
  // buttons are hidden.
  for (auto* list : {&nextChapterBtns, &prevChapterBtns})
    for (auto& b : *list)
      if (b) b->SetActive(false);
}

// With firstShownPageNumber 1, page 0 is shown as "1". Reading it back still works, because
// CurrentPageNumber clears the lowest bit and gets 0.
std::string VirtualRevista::Shown(int pageNr) const { return std::to_string(std::max(pageNr, firstShownPageNumber)); }

void VirtualRevista::UpdateChapterButtons() {
  const PageDefinition* page = currentPage();
  if (!page || page->pageNumbers.empty()) return;
  const int current = page->pageNumbers.front();
  bool next = false, prev = false;
  // With chapters 4, 12 and 20 and page 4 showing, next is true and prev is false, so the previous
  // buttons are dimmed. Only the look changes; a click on a dimmed button ends in GoChapter, which
  // finds no target.
  for (int p : chapterPageNumbers) {
    next = next || p > current;
    prev = prev || p < current;
  }
  auto look = [](const std::vector<engine::Ref<engine::SceneObject>>& buttons, bool usable) {
    for (const auto& b : buttons) {
      if (!b) continue;
      auto* r = b->GetComponent<engine::SpriteRenderer>();
      if (!r) continue;
      r->color.a = usable ? 1.0f : 0.35f;
    }
  };
  look(nextChapterBtns, next);
  look(prevChapterBtns, prev);
}

// ---- pages ----

const PageDefinition* VirtualRevista::currentPage() const {
  // The index is checked on each call, so callers get null rather than a bad element when no
  // spread is selected.
  if (currentDefinitionIndex < 0 || currentDefinitionIndex >= static_cast<int>(pages.size())) return nullptr;
  return &pages[currentDefinitionIndex];
}

// The order matters: the index must be set before DoCache, which loads the picture assigned to the
// renderer, and PageChanged comes last so that listeners see the finished state. A number no
// spread contains returns false and leaves the current spread alone, though the contents are
// closed by then.
bool VirtualRevista::LoadPage(int pageNr) {
  engine::Log::Info("Loading:" + std::to_string(pageNr));
  if (hasContent) CloseContent(0);
  auto it = std::find_if(pages.begin(), pages.end(), [pageNr](const PageDefinition& p) { return p.Contains(pageNr); });
  if (it == pages.end()) return false;
  // Must come before PageChanged is raised, since the area loader asks CurrentPageNumber, which
  // reads this text.
  if (pageNumberField) pageNumberField->SetTextWithoutNotify(Shown(pageNr));
  currentDefinitionIndex = static_cast<int>(it - pages.begin());
  DoCache();
  UpdateChapterButtons();
  if (doublePageRenderer) doublePageRenderer->sprite = pages[currentDefinitionIndex].page;
  RefreshPreview();
  PageChanged.Raise(pageNr);
  return true;
}

std::shared_ptr<engine::Sprite> VirtualRevista::LoadImage(const std::string& prefix, const std::string& name, bool quiet) {
  // Atlas pictures are looked up by name alone; the folder prefix applies only to the resources.
  if (useAtlas) return spriteAtlas ? spriteAtlas->GetSprite(name) : nullptr;
  const std::string path = prefix + name;
  // Quiet is for pictures that may be absent. An unsafe path is not silenced here but goes on to
  // Load.
  if (quiet && engine::Resources::IsSafePath(path) && !engine::Resources::Exists<engine::Sprite>(path)) return nullptr;
  return engine::Resources::Load<engine::Sprite>(path);
}

void VirtualRevista::CheckContent(std::vector<std::string>& problems) const {
  // Only spread pictures are checked. Detail pictures may be missing, and DoCache loads them
  // quietly.
  if (useAtlas) return;
  for (const PageDefinition& page : pages) {
    const std::string path = doubleLocationInResources + page.ToString();
    if (!engine::Resources::IsSafePath(path) || !engine::Resources::Exists<engine::Sprite>(path)) {
      problems.push_back("missing spread picture \"" + path + "\"");
      continue;
    }
    auto sprite = engine::Resources::Load<engine::Sprite>(path);
    if (!sprite) problems.push_back("spread picture \"" + path + "\" cannot be read");
    else engine::Resources::UnloadAsset(sprite.get());
  }
}

void VirtualRevista::ReleaseImage(std::shared_ptr<engine::Sprite>& sprite) {
  if (!sprite) return;
  // A renderer that still shows it keeps its own handle until it lets go.
  if (!useAtlas) engine::Resources::UnloadAsset(sprite.get());
  sprite.reset();
}

// Needs a valid currentDefinitionIndex, which LoadPage sets just before. It marks the window,
// loads what is missing in it, refreshes the detail pictures of the current spread and then
// releases what lies outside.
void VirtualRevista::DoCache() {
  const int count = static_cast<int>(pages.size());
  const int current = currentDefinitionIndex;
  std::vector<bool> window(pages.size(), false);
  window[current] = true;
  // With two neighbours and current index 5, indexes 3 to 7 stay loaded. Index 0 joins the window
  // only as the current spread.
  for (int k = 1; k <= neighboringPagesToCache; ++k) {
    if (current - k >= 1) window[current - k] = true;
    if (current + k < count) window[current + k] = true;
  }
  for (int i = 0; i < count; ++i) {
    pages[i].isActiveInCache = window[i];
    if (window[i] && !pages[i].page) pages[i].page = LoadImage(doubleLocationInResources, pages[i].ToString());
  }
  PageDefinition& cur = pages[current];
  std::vector<std::shared_ptr<engine::Sprite>> details;
  // Spread 4-5 gives 4_1, 4_2, 5_1, 5_2 at indexes 0 to 3, the same indexes as pageColliders. A
  // missing picture is kept as a null entry so that the others do not shift.
  for (int n : cur.pageNumbers)
    for (int d = 1; d <= 2; ++d)
      details.push_back(LoadImage(detailLocationInResources, std::to_string(n) + "_" + std::to_string(d), true));
  // The new list is complete before the old one is released, so reloading the same spread does not
  // unload pictures that both lists share.
  if (cur.detailSprites)
    for (auto& s : *cur.detailSprites)
      if (std::find(details.begin(), details.end(), s) == details.end()) ReleaseImage(s);
  cur.detailSprites = std::move(details);
  for (int i = 0; i < count; ++i) {
    if (!window[i]) ReleaseImage(pages[i].page);
    if (i != current && pages[i].detailSprites) {
      for (auto& s : *pages[i].detailSprites) ReleaseImage(s);
      pages[i].detailSprites.reset();
    }
  }
}

// ---- page numbers ----

int VirtualRevista::CurrentPageNumber() {
  // Without a field or a readable number the first page is the answer.
  if (!pageNumberField) return minPageNumber;
  const std::string text = pageNumberField->text();
  const auto parsed = ParseInt(text);
  if (!parsed) return minPageNumber;
  const int value = static_cast<int>(*parsed);
  // With limits 0 and 48, "51" becomes 50 and then 48, and the field is corrected below. The inner
  // max keeps the upper bound from falling below the lower one, which std::clamp does not allow.
  const int n = std::clamp(value & ~1, minPageNumber, std::max(minPageNumber, maxPageNumber));
  if (text != Shown(n)) pageNumberField->SetTextWithoutNotify(Shown(n));
  return n;
}

void VirtualRevista::HandleTyped(const std::string& text) {
  auto parsed = ParseInt(text);
  // Unreadable and negative input counts as 0 and ends at the first page; "7" becomes 6.
  int value = parsed ? static_cast<int>(*parsed) : 0;
  if (value < 0) value = 0;
  const int n = std::clamp(value & ~1, minPageNumber, std::max(minPageNumber, maxPageNumber));
  if (pageNumberField) pageNumberField->SetTextWithoutNotify(Shown(n));
  LoadPage(n);
}

void VirtualRevista::OnPageNumberEdited(const std::string& text) { HandleTyped(text); }

void VirtualRevista::Step(int delta) {
  if (!canNavigate || !pageNumberField) return;
  const auto parsed = ParseInt(pageNumberField->text());
  // Text that is not a number stops the step instead of jumping to the first page.
  if (!parsed) return;
  // The step starts from the shown number: page 0 shown as "1" gives 3, which HandleTyped rounds
  // to 2. The sum is taken in long long so that it cannot overflow int.
  const std::string next = std::to_string(static_cast<long long>(*parsed) + delta);
  pageNumberField->SetTextWithoutNotify(next);
  HandleTyped(next);
}

void VirtualRevista::GoNext() { Step(2); }
void VirtualRevista::GoPrev() { Step(-2); }

void VirtualRevista::LoadContentPage(int pageNr) {
  if (pageNumberField) pageNumberField->SetTextWithoutNotify(Shown(pageNr));
  HandleTyped(std::to_string(pageNr));
  LoadPage(pageNr);
}

void VirtualRevista::GoChapter(int direction) {
  if (!canNavigate) return;
  if (direction != 1 && direction != -1) throw engine::ArgumentException("Valid values for direction are -1 and 1!", "direction");
  const int current = CurrentPageNumber();
  std::optional<int> target;
  for (int p : chapterPageNumbers) {
    // Keeps the nearest chapter on the wanted side, so the list need not be sorted: from page 12
    // with chapters 20, 4 and 12, forward gives 20 and back gives 4.
    if (direction == 1 && p > current && (!target || p < *target)) target = p;
    if (direction == -1 && p < current && (!target || p > *target)) target = p;
  }
  if (target) LoadPage(*target);
}

// ---- table of contents ----

void VirtualRevista::OpenContent() {
  if (content) content->SetActive(true);
  if (contentOpenButton) contentOpenButton->SetActive(false);
  ContentHandler.Raise(true);
  // Keeps the page colliders from reacting to entries and clicks while the contents are open.
  SetBlockPreview(true);
}

void VirtualRevista::CloseContent(float delay) { StartRoutine(CloseContentRoutine(delay)); }

engine::Routine VirtualRevista::CloseContentRoutine(float delay) {
  if (content) content->SetActive(false);
  if (contentOpenButton) contentOpenButton->SetActive(true);
  ContentHandler.Raise(false);
  // The contents are hidden before this wait but the preview stays blocked through it. The close
  // button passes 0.5 seconds and LoadPage passes 0.
  co_yield engine::wait::Seconds{delay};
  SetBlockPreview(false);
}

void VirtualRevista::SetBlockPreview(bool block) {
  // Blocking works at once, while release waits for the end of the frame, so a click handled
  // earlier in that frame still finds the preview blocked.
  if (block) {
    blockPreview_ = true;
    return;
  }
  StartRoutine(UnblockAtEndOfFrame());
}

engine::Routine VirtualRevista::UnblockAtEndOfFrame() {
  co_yield engine::wait::EndOfFrame{};
  blockPreview_ = false;
}

// ---- pointer handlers ----

void VirtualRevista::RefreshPreview() {
  if (!previewFrame) return;
  // Starts hidden and is shown again only for a quarter under the pointer that has a picture. If
  // several are marked, the last one's picture stays.
  previewFrame->SetActive(false);
  const PageDefinition* page = currentPage();
  if (!page || !page->detailSprites || detailOpen_) return;
  const auto& details = *page->detailSprites;
  for (std::size_t i = 0; i < isOver.size(); ++i) {
    if (!isOver[i] || i >= details.size() || !details[i]) continue;
    previewFrame->SetActive(true);
    if (previewImage) previewImage->sprite = details[i];
  }
}

void VirtualRevista::OnPageCollider(engine::SceneObject* target, MouseEventType type) {
  // The collider's position in the list is also the index of its detail picture and of its isOver
  // flag.
  int index = -1;
  for (std::size_t i = 0; i < pageColliders.size(); ++i)
    if (pageColliders[i].get() == target) index = static_cast<int>(i);
  if (index < 0) return;
  if (type == MouseEventType::ENTER || type == MouseEventType::EXIT) {
    // A blocked preview takes no entry, but a leave always counts: a quarter left while the contents
    // were open would otherwise stay "over" and show its picture on the next entry anywhere.
    if (blockPreview_ && type == MouseEventType::ENTER) return;
    if (index < static_cast<int>(isOver.size())) isOver[index] = type == MouseEventType::ENTER;
    RefreshPreview();
    return;
  }
  if (type != MouseEventType::CLICK || blockPreview_ || detailOpen_) return;
  const PageDefinition* page = currentPage();
  if (!page || !page->detailSprites || index >= static_cast<int>(page->detailSprites->size())) return;
  const auto& sprite = (*page->detailSprites)[index];
  if (!sprite) return;
  if (detailView) detailView->sprite = sprite;
  if (detailViewHolder) detailViewHolder->SetActive(true);
  if (previewFrame) previewFrame->SetActive(false);
  // Set before the event is raised, so a preview refresh triggered by a listener stays hidden.
  // Navigation and pointer moves stay off until OnDetailBackClick restores them.
  detailOpen_ = true;
  DetailedViewEnabled.Raise(true);
  CaptureMoves(false);
  canNavigate = false;
}

// Also closes a detail view the area loader opened, for which detailOpen_ was never set; it
// therefore resets everything without testing the flag, and the event lets the loader unlock its
// areas.
void VirtualRevista::OnDetailBackClick(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK) return;
  if (detailViewHolder) detailViewHolder->SetActive(false);
  detailOpen_ = false;
  // The flags may be stale, since pointer moves can be switched off while the detail view is open.
  isOver.fill(false);
  DetailedViewEnabled.Raise(false);
  CaptureMoves(true);
  canNavigate = true;
}

void VirtualRevista::OnNextClick(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) GoNext();
}
void VirtualRevista::OnPrevClick(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) GoPrev();
}
void VirtualRevista::OnNextChapterClick(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) GoChapter(1);
}
void VirtualRevista::OnPrevChapterClick(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) GoChapter(-1);
}
// Listen passes on all event types, so the filter for clicks has to be here.
void VirtualRevista::OnContentOpenClick(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) OpenContent();
}

}  // namespace KivUtils::Revista
