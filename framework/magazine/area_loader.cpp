/*
 * Keeps the clickable areas in step with the spread the viewer shows and lets them drive the
 * viewer's preview and detail views. A page change asks the area manager for the spread's
 * metadata, has it create the areas and hooks this loader to their events. Pointing at an area
 * shows its picture in the preview; a click opens the detail view and locks the areas until the
 * viewer reports that view closed. The manager creates and destroys the areas, so the references
 * held here may turn null.
 */
#include "framework/magazine/area_loader.h"

#include <cctype>
#include <set>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace KivUtils::Revista {

// Subscribing when made, and again at start for references set after creation, lets the loader and
// the viewer start in either order: the viewer's first page change reaches the loader either way.
void AreaLoader::Awake() { Subscribe(); }

// Runs from both Awake and Start, so subscribed_ guards against a second registration. It also
// remembers which viewer was hooked, so OnDestroy detaches from that one even if revista has been
// reassigned since.
void AreaLoader::Subscribe() {
  if (subscribed_ || !revista) return;
  subscribed_ = revista;
  revista->PageChanged.Add(this, &AreaLoader::OnPageChanged);
  revista->DetailedViewEnabled.Add(this, &AreaLoader::OnDetailedViewEnabled);
}

void AreaLoader::TakeViewerParts() {
  if (!revista) return;
  previewHolder_ = revista->previewFrame;
  previewRenderer_ = revista->previewImage;
  detailHolder_ = revista->detailViewHolder;
  detailRenderer_ = revista->detailView;
  // The holder is the parent of the number field; a field without a parent leaves it null, and the
  // later hiding and showing are skipped.
  pageNumberHolder_ = nullptr;
  if (revista->pageNumberField)
    if (engine::Transform* parent = revista->pageNumberField->transform().parent())
      pageNumberHolder_ = &parent->sceneObject();
}

void AreaLoader::Start() {
  Subscribe();
  TakeViewerParts();
  // The viewer may already have shown its first spread before this loader started.
  if (revista && revista->isInitialized && !pageSeen_ && revista->currentPage())
    OnPageChanged(revista->CurrentPageNumber());
}

void AreaLoader::OnDestroy() {
  if (subscribed_) {
    subscribed_->PageChanged.Remove(this, &AreaLoader::OnPageChanged);
    subscribed_->DetailedViewEnabled.Remove(this, &AreaLoader::OnDetailedViewEnabled);
  }
  Unsubscribe();
}

void AreaLoader::Unsubscribe() {
  for (auto& a : pageAreas_) {
    if (!a) continue;
    a->OnAreaClick.Remove(this, &AreaLoader::OnAreaClick);
    a->OnAreaOver.Remove(this, &AreaLoader::OnAreaOver);
    a->OnAreaExit.Remove(this, &AreaLoader::OnAreaExit);
  }
  pageAreas_.clear();
}

void AreaLoader::OnPageChanged(int) {
  if (!areaManager || !revista) return;
  pageSeen_ = true;
  // A page change can arrive before Start has collected these parts.
  if (!previewHolder_ && !detailHolder_) TakeViewerParts();
  // The event's own number is ignored: a request for page 5 must find the metadata of page 4, and
  // CurrentPageNumber gives that even number. The viewer fills its number field before raising the
  // event, so the value is already the new one.
  const int page = revista->CurrentPageNumber();
  auto metadata = areaManager->LoadPageMetadata(page);
  if (!metadata) {
    Unsubscribe();
    engine::Log::Warning("No metadata found for page " + std::to_string(page));
    return;
  }
  // LoadPageMetadata has already discarded the old areas, so their handlers and references go
  // before the new ones are added.
  Unsubscribe();
  for (ClickablePageArea* a : areaManager->CreatePageAreas(*metadata)) {
    if (!a) continue;
    pageAreas_.emplace_back(a);
    a->OnAreaClick.Add(this, &AreaLoader::OnAreaClick);
    a->OnAreaOver.Add(this, &AreaLoader::OnAreaOver);
    a->OnAreaExit.Add(this, &AreaLoader::OnAreaExit);
  }
}

void AreaLoader::CheckContent(std::vector<std::string>& problems) const {
  if (!revista || !areaManager || revista->useAtlas) return;
  // The scene's own name (a checked scene carries a "check:" label before it).
  std::string scene = sceneObject().scene() ? sceneObject().scene()->name() : "";
  // "check:Magazine" becomes "Magazine" here and "magazine" below, the same lower-case folder that
  // AreaPicture builds from the active scene.
  if (const auto colon = scene.rfind(':'); colon != std::string::npos) scene = scene.substr(colon + 1);
  for (char& c : scene) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::set<int> spreads;
  // Pages 4 and 5 both give 4, so the set holds one entry for each metadata file.
  for (const PageDefinition& page : revista->pages)
    for (int n : page.pageNumbers) spreads.insert(n & ~1);
  for (int page : spreads) {
    const std::string path = areaManager->JsonPath + "/Page" + std::to_string(page);
    if (!engine::Resources::IsSafePath(path) || !engine::Resources::Exists<engine::TextAsset>(path)) continue;  // no areas
    auto text = engine::Resources::Load<engine::TextAsset>(path);
    auto areas = text ? VirtualRevistAreas::FromJson(text->text) : std::nullopt;
    if (!areas) {
      problems.push_back("page-area metadata \"" + path + "\" cannot be read");
      continue;
    }
    for (const auto& area : areas->Areas) {
      const std::string picture = scene + "/" + area.Metadata;
      if (!engine::Resources::IsSafePath(picture) || !engine::Resources::Exists<engine::Sprite>(picture)) {
        problems.push_back("missing area picture \"" + picture + "\" (named in \"" + path + "\")");
        continue;
      }
      // Loaded only to prove that the picture opens, then unloaded again.
      auto sprite = engine::Resources::Load<engine::Sprite>(picture);
      if (!sprite) problems.push_back("area picture \"" + picture + "\" cannot be read");
      else engine::Resources::UnloadAsset(sprite.get());
    }
  }
}

std::shared_ptr<engine::Sprite> AreaLoader::AreaPicture(const std::string& metadata) const {
  if (revista && revista->useAtlas) return revista->spriteAtlas ? revista->spriteAtlas->GetSprite(metadata) : nullptr;
  std::string scene = engine::SceneManager::activeSceneName();
  for (char& c : scene) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The metadata comes from a file: the resource loader refuses a path that would leave the resources.
  return engine::Resources::Load<engine::Sprite>(scene + "/" + metadata);
}

void AreaLoader::OnAreaOver(std::string metadata) {
  if (detailHolder_ && detailHolder_->activeSelf()) {
    detailHolder_->SetActive(false);
    return;
  }
  if (previewHolder_) previewHolder_->SetActive(true);
  if (previewRenderer_) previewRenderer_->sprite = AreaPicture(metadata);
}

void AreaLoader::OnAreaExit() {
  if (previewHolder_) previewHolder_->SetActive(false);
}

// An area with CaptureEvents off also ignores the pointer leaving it, so its overlay has to be
// cleared here or it would stay lit.
void AreaLoader::LockAreas(bool locked) {
  for (auto& a : pageAreas_) {
    if (!a) continue;
    a->CaptureEvents = !locked;
    if (locked) a->ShowOverlay(false);
  }
}

// Opens the detail view directly instead of through the viewer's own click path, so the close
// button is hidden here as well. The viewer's back button raises DetailedViewEnabled with false,
// and that undoes these changes.
void AreaLoader::OnAreaClick(std::string metadata) {
  LockAreas(true);
  if (pageNumberHolder_) pageNumberHolder_->SetActive(false);
  if (previewHolder_) previewHolder_->SetActive(false);
  if (detailHolder_) detailHolder_->SetActive(true);
  if (gameCloseButton) gameCloseButton->SetActive(false);
  if (detailRenderer_) detailRenderer_->sprite = AreaPicture(metadata);
}

void AreaLoader::OnDetailedViewEnabled(bool isOpen) {
  if (gameCloseButton) gameCloseButton->SetActive(!isOpen);
  if (!isOpen) {
    if (pageNumberHolder_) pageNumberHolder_->SetActive(true);
    LockAreas(false);
  }
}

}  // namespace KivUtils::Revista
