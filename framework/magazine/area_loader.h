#pragma once
// Reloads the clickable areas whenever the viewer shows a spread, and turns area events into the
// viewer's preview and detail views.
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "framework/magazine/area_manager.h"
#include "framework/magazine/virtual_revista.h"

namespace KivUtils::Revista {

class AreaLoader : public engine::Component {
 public:
  engine::Ref<VirtualRevista> revista;
  engine::Ref<DefaultAreaManager> areaManager;
  engine::Ref<engine::SceneObject> gameCloseButton;

  // Subscribed areas (entries read null once the manager destroyed them).
  const std::vector<engine::Ref<ClickablePageArea>>& pageAreas() const { return pageAreas_; }
  // The picture of an area: the scene's name in lower case, "/", the metadata (or the viewer's atlas).
  std::shared_ptr<engine::Sprite> AreaPicture(const std::string& metadata) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The page-area metadata of every spread of the magazine must read, and the picture each area names
  // must open.
  void CheckContent(std::vector<std::string>& problems) const override;

  static void Describe(engine::Fields<AreaLoader>& f) {
    f.Field("revista", &AreaLoader::revista)
        .Field("areaManager", &AreaLoader::areaManager)
        .Field("gameCloseButton", &AreaLoader::gameCloseButton);
  }

 private:
  void Subscribe();
  void TakeViewerParts();
  void OnPageChanged(int pageNumber);
  void OnDetailedViewEnabled(bool isOpen);
  void OnAreaOver(std::string metadata);
  void OnAreaExit();
  void OnAreaClick(std::string metadata);
  void Unsubscribe();
  void LockAreas(bool locked);

  engine::Ref<VirtualRevista> subscribed_;
  engine::Ref<engine::SceneObject> previewHolder_, detailHolder_, pageNumberHolder_;
  engine::Ref<engine::SpriteRenderer> previewRenderer_, detailRenderer_;
  std::vector<engine::Ref<ClickablePageArea>> pageAreas_;
  bool pageSeen_ = false;
};
ENGINE_COMPONENT(AreaLoader, engine::Component)

}  // namespace KivUtils::Revista
