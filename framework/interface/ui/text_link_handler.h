#pragma once
// Opens the product's support page when a link of its text (an ID starting with LinkID) is tapped,
// behind the parental gate; in kiosk mode links open nothing.
#include <string>

#include "engine/core/registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace KivUtils::Interface::UI {

class TextLinkHandler : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  std::string LinkID = "SUPPORT_LINK_ID";
  std::string URL;

  void Awake() override;
  void OnPointerClick(const engine::ui::PointerEventData& e) override;
  // The link under a screen point that this handler answers; empty when none.
  std::string LinkAt(engine::Vec2 screen) const;

  static void Describe(engine::Fields<TextLinkHandler>& f) {
    f.Field("LinkID", &TextLinkHandler::LinkID).Field("URL", &TextLinkHandler::URL);
  }

 private:
  engine::Ref<engine::ui::Text> text_;
};
ENGINE_COMPONENT(TextLinkHandler, engine::Component)

}  // namespace KivUtils::Interface::UI
