/*
 * Turns a click on an accepted link of the text beside it into opening URL; other clicks do
 * nothing.
 */
#include "framework/interface/ui/text_link_handler.h"

#include "engine/core/application.h"
#include "engine/core/scene_object.h"

namespace KivUtils::Interface::UI {

void TextLinkHandler::Awake() { text_ = engine::Ref<engine::ui::Text>(sceneObject().GetComponent<engine::ui::Text>()); }

std::string TextLinkHandler::LinkAt(engine::Vec2 screen) const {
  if (!text_) return "";
  std::string id = text_->LinkAt(screen);
  // Only the start must match: "SUPPORT_LINK_ID_2" passes with the default LinkID,
  // "MY_SUPPORT_LINK_ID" does not.
  if (id.empty() || id.rfind(LinkID, 0) != 0) return "";
  return id;
}

void TextLinkHandler::OnPointerClick(const engine::ui::PointerEventData& e) {
  if (LinkAt(e.position).empty() || URL.empty()) return;
  engine::Application::OpenURL(URL);
}

}  // namespace KivUtils::Interface::UI
