#pragma once
// A message box that builds itself, with no scene content at all: for warnings the app must give
// before anything else is set up. Shown once; its first button press closes (destroys) it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace KivUtils::Interface::UI {

class FallbackMessageBox : public engine::Component {
 public:
  struct ButtonOption {
    std::string Label;
    // Gets whether the box's checkbox was ticked.
    std::function<void(bool)> OnPressed;
    // A blank label is an argument error.
    ButtonOption(std::string label, std::function<void(bool)> onPressed = {});
  };

  static constexpr float kReferenceWidth = 1024, kReferenceHeight = 720;
  static constexpr float kDialogWidth = 900, kDialogHeight = 560;
  static constexpr int kSortingOrder = 32767;

  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::ui::RectTransform> dialogRect;
  engine::Ref<engine::ui::Canvas> canvas;
  int lastScreenWidth = 0, lastScreenHeight = 0;
  engine::Rect lastSafeArea{};
  bool isShown = false;
  bool isClosing = false;

  // A new box on a new scene object "FallbackMessageBox".
  static FallbackMessageBox* Create();
  // The width each of `buttons` buttons may take at most, from the dialog's first size.
  static float PerButtonWidth(std::size_t buttons);

  void Show(const std::string& message, const ButtonOption& button, const std::string& toggleMessage);
  void Show(const std::string& message, const ButtonOption& firstButton, const ButtonOption& secondButton,
            const std::string& toggleMessage);
  // A missing (empty) entry is an argument error.
  void Show(const std::string& message, const std::vector<std::optional<ButtonOption>>& buttons,
            const std::string& toggleMessage);
  bool IsToggleOn() const;
  // Destroys the box (once).
  void Close();
  // Presses the button at index as the pointer would.
  void Press(std::size_t index);
  const std::vector<engine::Ref<engine::ui::Button>>& buttons() const { return buttons_; }

  void Update() override;
  void LateUpdate() override;

 private:
  void Layout();
  void OnButton(std::size_t index);
  std::vector<engine::Ref<engine::ui::Button>> buttons_;
  std::vector<std::function<void(bool)>> actions_;
};
ENGINE_COMPONENT(FallbackMessageBox, engine::Component)

}  // namespace KivUtils::Interface::UI
