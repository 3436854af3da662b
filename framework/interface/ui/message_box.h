#pragma once
// The main interface's message box: a question with yes and no (optionally answering itself NO after
// a count-down shown in the text), or a note with OK. Listeners subscribe after activating it.
#include <string>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "framework/interface/ui/interface_canvas_element.h"

namespace KivUtils::Interface::UI {

enum class MessageBoxType : std::int32_t { YES_NO_TIMEOUT = 0, YES_NO = 1, OK = 2 };
enum class MessageBoxButton : std::int32_t { YES = 0, NO = 1, OK = 2 };
using MessageBoxButtonDeleage = engine::Event<MessageBoxButton>;

class MessageBox : public InterfaceCanvasElement {
 public:
  static constexpr const char* TIMER_MARKER = "%T%";

  MessageBoxButtonDeleage MessageBoxButtonPressed;
  engine::Ref<engine::ui::Button> yesButton, noButton, okButton;
  engine::Ref<engine::ui::Text> textField;
  MessageBoxType currentType = MessageBoxType::OK;
  std::string currentMessage;
  std::int32_t currentTime = 0;
  bool initDone = false;

  void Activate(MessageBoxType type, const std::string& message, std::int32_t seconds);
  void Activate() override;
  // A message box is answered, never closed from outside: this only warns.
  void closeMe() override;
  // Answers as the button would (the count-down answers NO).
  void ButtonPressed(MessageBoxButton pressed);

  static void Describe(engine::Fields<MessageBox>& f);

 private:
  void WriteMessage();
  void Tick();
  engine::Routine Answer(MessageBoxButton pressed);
  bool answering_ = false;
};
ENGINE_COMPONENT(MessageBox, InterfaceCanvasElement)

}  // namespace KivUtils::Interface::UI

ENGINE_ENUM(KivUtils::Interface::UI::MessageBoxType,
            {"YES_NO_TIMEOUT", KivUtils::Interface::UI::MessageBoxType::YES_NO_TIMEOUT},
            {"YES_NO", KivUtils::Interface::UI::MessageBoxType::YES_NO},
            {"OK", KivUtils::Interface::UI::MessageBoxType::OK})
ENGINE_ENUM(KivUtils::Interface::UI::MessageBoxButton, {"YES", KivUtils::Interface::UI::MessageBoxButton::YES},
            {"NO", KivUtils::Interface::UI::MessageBoxButton::NO}, {"OK", KivUtils::Interface::UI::MessageBoxButton::OK})
