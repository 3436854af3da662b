#pragma once
// Buttons that leave the app: SiteButton opens the product's web site in the browser, FolderButton
// opens a folder beside the app's data folder in the file browser (hidden in this product). Both open
// only behind the parental gate, and never in kiosk mode.
#include <optional>
#include <string>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Interface {

class SiteButton : public engine::Component {
 public:
  std::string url;

  void Start() override;
  void OnDestroy() override;
  void SiteButton_MouseEvent(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  static void Describe(engine::Fields<SiteButton>& f) { f.Field("url", &SiteButton::url); }

 private:
  engine::Ref<KivUtils::Events::MouseEventSystem> events_;
};
ENGINE_COMPONENT(SiteButton, engine::Component)

class FolderButton : public engine::Component {
 public:
  std::string folderName = "Resurse";

  void Start() override;
  void OnDestroy() override;
  void doOpenFolder(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  // The folder it opens; none when the name would leave the parent of the data folder.
  std::optional<std::string> FolderAddress() const;
  static void Describe(engine::Fields<FolderButton>& f) { f.Field("folderName", &FolderButton::folderName); }

 private:
  engine::Ref<KivUtils::Events::MouseEventSystem> events_;
};
ENGINE_COMPONENT(FolderButton, engine::Component)

}  // namespace KivUtils::Interface
