/*
 * Loads the area metadata of a spread and builds one scene object for each area in it. Loading
 * comes first and clears the previous spread's areas; creating then appends to the same list,
 * which is what the next clear destroys.
 */
#include "framework/magazine/area_manager.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"

namespace KivUtils::Revista {

std::optional<VirtualRevistAreas> DefaultAreaManager::LoadPageMetadata(int pageNumber) {
  // Clearing the lowest bit gives the left page: 4 and 5 both read Page4.
  const int page = pageNumber & ~1;
  engine::Log::Info("[DefaultAreaManager]Loading metadata from page " + std::to_string(page) + "!");
  // Done before the file is looked for, so a spread without metadata does not keep the areas of
  // the one before.
  Clear();
  const std::string path = JsonPath + "/Page" + std::to_string(page);
  // A missing file just means a spread without areas and is logged as information; a file that
  // exists but fails to read is an error.
  if (!engine::Resources::Exists<engine::TextAsset>(path)) {
    engine::Log::Info("[DefaultAreaManager]" + path + ".json not exits!");
    return std::nullopt;
  }
  auto text = engine::Resources::Load<engine::TextAsset>(path);
  auto areas = text ? VirtualRevistAreas::FromJson(text->text) : std::nullopt;
  if (!areas) {
    // The file is named so that whoever fixes the content knows where to look.
    engine::Log::Error("[DefaultAreaManager]Could not load metadata from page " + std::to_string(page) + " (" +
                       (text ? "resources/" + path + ".json is not valid page metadata" : "resources/" + path + ".json cannot be read") +
                       ")");
    return std::nullopt;
  }
  return areas;
}

void DefaultAreaManager::Clear() {
  for (auto& a : pageAreas_)
    if (a) engine::Destroy(&a->sceneObject());
  pageAreas_.clear();
}

std::vector<ClickablePageArea*> DefaultAreaManager::CreatePageAreas(const VirtualRevistAreas& areaCollection) {
  std::vector<ClickablePageArea*> out;
  for (const auto& area : areaCollection.Areas) out.push_back(CreatePageArea(area));
  return out;
}

ClickablePageArea* DefaultAreaManager::CreatePageArea(const VirtualRevistArea& area) {
  engine::SceneObject* obj = engine::SceneObject::Create("ClickableArea_" + area.Metadata);
  auto* c = obj->AddComponent<ClickablePageArea>();
  c->InitArea(area.Rect.x, area.Rect.y, area.Rect.width, area.Rect.height, area.Metadata);
  pageAreas_.emplace_back(c);
  return c;
}

}  // namespace KivUtils::Revista
