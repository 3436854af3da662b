/*
 * Turns a tap on a matching link in the sibling text into opening URL, once kiosk mode and the
 * parental gate allow it.
 */
#include "framework/interface/ui/text_link_handler.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "framework/interface/kiosk_mode.h"
#include "framework/interface/ui/parental_gate.h"

namespace KivUtils::Interface::UI {

void TextLinkHandler::Awake() { text_ = engine::Ref<engine::ui::Text>(sceneObject().GetComponent<engine::ui::Text>()); }

std::string TextLinkHandler::LinkAt(engine::Vec2 screen) const {
  if (!text_) return "";
  std::string id = text_->LinkAt(screen);
  // A prefix test: with LinkID "SUPPORT_LINK_ID", the ID "SUPPORT_LINK_ID_2" also matches.
  if (id.empty() || id.rfind(LinkID, 0) != 0) return "";
  return id;
}

void TextLinkHandler::OnPointerClick(const engine::ui::PointerEventData& e) {
  if (LinkAt(e.position).empty() || URL.empty()) return;
  if (KioskMode::enabled()) {
    engine::Log::Info("Kiosk mode: links open nothing.");
    return;
  }
  // The address is copied, so the callback does not depend on this handler still existing.
  ParentalGate::Ask([address = URL] { engine::Application::OpenURL(address); });
}

}  // namespace KivUtils::Interface::UI
