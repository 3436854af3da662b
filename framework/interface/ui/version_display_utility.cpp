/*
 * Writes the application's version in a corner of the screen, on a canvas of its own that it
 * creates in code. The product's configuration picks the corner, which sets both the text's
 * alignment and its placement. The font is required and the outline material optional. A check
 * registered at static initialisation lets the content check report an unreadable font.
 */
#include "framework/interface/ui/version_display_utility.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/common/kiv_cam.h"
#include "framework/interface/product_config.h"

namespace KivUtils::Interface::UI {

namespace {
// The version text's font is named here, not in content: the content check opens it as a run does.
const bool kFontChecked = [] {
  // Tries the face at 20, the same size ShowAppVersion uses, so the check covers what a run needs.
  engine::SceneLoader::AddContentCheck([](std::vector<engine::ContentProblem>& problems) {
    auto font = engine::Resources::Load<engine::Font>(VersionDisplayUtility::kFontPath);
    if (!font || !font->Face(20))
      problems.push_back({std::string("resources/") + VersionDisplayUtility::kFontPath, "", "", "",
                          "the version text's font cannot be read"});
  });
  return true;
}();
}  // namespace

void VersionDisplayUtility::ShowAppVersion() {
  engine::SceneObject* canvasObject = engine::SceneObject::Create("VersionCanvas");
  auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
  canvas->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
  if (auto* cam = Common::KIVCam::Instance()) canvas->worldCamera = cam->attachedCamera;
  // Takes the last sorting layer of the project, so the list must not be empty.
  canvas->sortingLayerName = engine::Engine::Get().project().sortingLayers.back();
  canvas->sortingOrder = 9999;

  auto font = engine::Resources::Load<engine::Font>(kFontPath);
  if (!font) {
    engine::Log::Error("Font asset not found!");
    return;
  }
  engine::SceneObject* textObject = engine::SceneObject::Create("VersionText");
  textObject->transform().SetParent(&canvasObject->transform(), false);
  auto* rect = textObject->AddComponent<engine::ui::RectTransform>();
  auto* text = textObject->AddComponent<engine::ui::Text>();
  text->font = font;
  text->fontSize = 20;
  text->outlineWidth = 0.24f;
  // Keeps the text from catching taps meant for controls under it.
  text->raycastTarget = false;

  // These starting values are what remains for an alignment the switch does not know. A missing
  // configuration is a different case and gives bottom right.
  engine::TextAlignment alignment = engine::TextAlignment::TopRight;
  engine::Vec2 corner{1, 1};
  const auto where = ProductConfig::getInstance() ? ProductConfig::getInstance()->versionDisplayAlignment
                                                  : VersionDisplayAlignment::BottomRight;
  switch (where) {
    case VersionDisplayAlignment::TopLeft: alignment = engine::TextAlignment::TopLeft, corner = {0, 1}; break;
    case VersionDisplayAlignment::TopRight: alignment = engine::TextAlignment::TopRight, corner = {1, 1}; break;
    case VersionDisplayAlignment::BottomLeft: alignment = engine::TextAlignment::BottomLeft, corner = {0, 0}; break;
    case VersionDisplayAlignment::BottomRight: alignment = engine::TextAlignment::BottomRight, corner = {1, 0}; break;
    default: break;  // any other value: top right
  }
  text->alignment = alignment;
  if (engine::Resources::Exists<engine::Material>(kOutlineMaterialPath))
    text->material = engine::Resources::Load<engine::Material>(kOutlineMaterialPath);
  text->text = "v" + engine::Application::version();
  // Anchors and pivot share one corner, so the offset below runs from the screen's corner to the
  // same corner of the text box. Bottom right is {1, 0}, which gives {-14, 10}: 14 units in from
  // the right and 10 up from the bottom.
  rect->anchorMin = corner;
  rect->anchorMax = corner;
  rect->pivot = corner;
  // Kept clear of the screen's edges by a small margin (the outline would touch them).
  rect->anchoredPosition = {corner.x > 0 ? -14.0f : 14.0f, corner.y > 0 ? -10.0f : 10.0f};
  rect->sizeDelta = {240, 40};
}

}  // namespace KivUtils::Interface::UI
