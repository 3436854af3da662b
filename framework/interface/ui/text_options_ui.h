#pragma once
// A left/right picker among texts: two canvas buttons step through the options, a text shows the
// current one.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace KivUtils::Interface::UI {

using OptionChangedDelegate = engine::Event<std::int32_t, std::string>;

class TextOptionsUI : public engine::Component {
 public:
  OptionChangedDelegate OnOptionChanged;
  engine::Ref<engine::ui::Button> LeftButton, RightButton;
  engine::Ref<engine::ui::Text> TextElement;
  std::vector<std::string> Options;
  std::int32_t _CurrentOptionIndex = 0;

  void Start() override;
  void OnDestroy() override;

  void SetOptions(std::vector<std::string> options);
  std::int32_t CurrentOptionIndex() const { return _CurrentOptionIndex; }
  // Checks, stores, renders and raises OnOptionChanged.
  void CurrentOptionIndex(std::int32_t index);
  // The current option's text; an error when there are no options.
  std::string TextOption() const;
  void SetOptionWithoutEvent(std::int32_t index);
  void SetOptionWithoutEvent(const std::string& option);
  // One step left (-1) or right (1), kept inside the list; the event is raised even at an end.
  void ButtonClick(std::int32_t direction);
  void RenderOption();
  void VerifyOptionIndex(std::int32_t index) const;

  static void Describe(engine::Fields<TextOptionsUI>& f);

 private:
  bool wired_ = false;
  engine::Event<>::Token leftToken_ = 0, rightToken_ = 0;
};
ENGINE_COMPONENT(TextOptionsUI, engine::Component)

}  // namespace KivUtils::Interface::UI
