#pragma once
// A one-line text entry: selected by a click, it takes typed text (digits only when asked), Backspace,
// and ends editing on Return, Escape or a press elsewhere, raising onEndEdit with the text.
#include <string>

#include "engine/ui/controls.h"

namespace engine::ui {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

class InputField : public Selectable, public IPointerClickHandler {
 public:
  // Shows the text (and the caret while editing).
  Ref<Text> textComponent;
  // Shown while the text is empty.
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  // Shortcut for contentType IntegerNumber.
  bool digitsOnly = false;
  // 0: no limit (in characters).
  int characterLimit = 0;
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  std::string textCopy() const { return text_; }
  // Raises onValueChanged when it changes (cut to the limit and the allowed characters).
  void SetText(const std::string& t);
  void SetTextWithoutNotify(std::string t);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void Start() override;
  void LateUpdate() override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnUpdateSelected() override;
  // Whether a character may be typed here.
  bool Accepts(char32_t c, size_t position) const;

  static void Describe(Fields<InputField>& f);

 private:
  void Show();
  std::string Filter(const std::string& s) const;
  std::string text_;
  bool focused_ = false;
};
ENGINE_COMPONENT(InputField, Selectable)

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::ContentType, {"Standard", engine::ui::ContentType::Standard},
            {"IntegerNumber", engine::ui::ContentType::IntegerNumber},
            {"DecimalNumber", engine::ui::ContentType::DecimalNumber},
            {"Alphanumeric", engine::ui::ContentType::Alphanumeric})
