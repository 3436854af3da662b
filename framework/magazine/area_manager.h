#pragma once
// Area managers read a spread's metadata file and make its clickable areas. GenericAreaManager is the
// base over a collection type and an area type; DefaultAreaManager reads the JSON documents at
// JsonPath + "/Page" + even page number.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "framework/magazine/area_metadata.h"
#include "framework/magazine/clickable_page_area.h"

namespace KivUtils::Revista {

template <class Collection, class Area>
  requires std::is_base_of_v<IMetadataCollection<Area>, Collection> && std::is_base_of_v<IAreaDefinition, Area>
class GenericAreaManager : public engine::Component {
 public:
  virtual std::optional<Collection> LoadPageMetadata(int pageNumber) = 0;
  virtual void Clear() = 0;
  virtual std::vector<ClickablePageArea*> CreatePageAreas(const Collection& areaCollection) = 0;
  virtual ClickablePageArea* CreatePageArea(const Area& area) = 0;
};

class DefaultAreaManager : public GenericAreaManager<VirtualRevistAreas, VirtualRevistArea> {
 public:
  std::string JsonPath;

  std::optional<VirtualRevistAreas> LoadPageMetadata(int pageNumber) override;
  void Clear() override;
  std::vector<ClickablePageArea*> CreatePageAreas(const VirtualRevistAreas& areaCollection) override;
  ClickablePageArea* CreatePageArea(const VirtualRevistArea& area) override;
  // The areas made for the current spread (entries read null once their object is gone).
  const std::vector<engine::Ref<ClickablePageArea>>& PageAreas() const { return pageAreas_; }

  static void Describe(engine::Fields<DefaultAreaManager>& f) { f.Field("JsonPath", &DefaultAreaManager::JsonPath); }

 private:
  std::vector<engine::Ref<ClickablePageArea>> pageAreas_;
};
ENGINE_COMPONENT(DefaultAreaManager, engine::Component)

}  // namespace KivUtils::Revista
