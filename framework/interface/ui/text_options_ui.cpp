/*
 * Keeps an index into a list of texts and mirrors it in a label and two buttons. Button clicks go
 * through the CurrentOptionIndex setter, which checks, stores, renders and then raises the event;
 * the SetOptionWithoutEvent pair does the same silently, for loading a value. Rendering reads the
 * stored index, so it has to follow each change of index or list.
 */
#include "framework/interface/ui/text_options_ui.h"

#include <algorithm>

#include "engine/core/exceptions.h"

namespace KivUtils::Interface::UI {

void TextOptionsUI::Describe(engine::Fields<TextOptionsUI>& f) {
  f.Field("LeftButton", &TextOptionsUI::LeftButton)
      .Field("RightButton", &TextOptionsUI::RightButton)
      .Field("TextElement", &TextOptionsUI::TextElement)
      .Field("Options", &TextOptionsUI::Options)
      .Field("_CurrentOptionIndex", &TextOptionsUI::_CurrentOptionIndex);
}

void TextOptionsUI::Start() {
  if (wired_) return;
  wired_ = true;
  if (LeftButton) leftToken_ = LeftButton->onClick.listeners.Add([this] { ButtonClick(-1); });
  if (RightButton) rightToken_ = RightButton->onClick.listeners.Add([this] { ButtonClick(1); });
}

void TextOptionsUI::OnDestroy() {
  // A token of 0 means that no listener was added to that button.
  if (LeftButton && leftToken_) LeftButton->onClick.listeners.Remove(leftToken_);
  if (RightButton && rightToken_) RightButton->onClick.listeners.Remove(rightToken_);
}

void TextOptionsUI::SetOptions(std::vector<std::string> options) {
  // The index is kept, not reset. If it lies beyond a shorter new list, the label goes blank and
  // TextOption throws until a valid index is set.
  Options = std::move(options);
  RenderOption();
}

void TextOptionsUI::VerifyOptionIndex(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(Options.size()))
    throw engine::ArgumentException("Invalid option index, must be between 0 and " + std::to_string(Options.size()));
}

void TextOptionsUI::CurrentOptionIndex(std::int32_t index) {
  VerifyOptionIndex(index);
  _CurrentOptionIndex = index;
  RenderOption();
  // Raised last, so handlers already see the new index and label.
  OnOptionChanged.Raise(index, Options[static_cast<std::size_t>(index)]);
}

std::string TextOptionsUI::TextOption() const {
  VerifyOptionIndex(_CurrentOptionIndex);
  return Options[static_cast<std::size_t>(_CurrentOptionIndex)];
}

void TextOptionsUI::SetOptionWithoutEvent(std::int32_t index) {
  VerifyOptionIndex(index);
  _CurrentOptionIndex = index;
  RenderOption();
}

void TextOptionsUI::SetOptionWithoutEvent(const std::string& option) {
  auto it = std::find(Options.begin(), Options.end(), option);
  if (it == Options.end()) throw engine::ArgumentException("Option not found in options list: " + option);
  // With duplicate texts the first one is chosen.
  SetOptionWithoutEvent(static_cast<std::int32_t>(it - Options.begin()));
}

void TextOptionsUI::ButtonClick(std::int32_t direction) {
  // An empty picker has nowhere to go.
  if (Options.empty()) return;
  const auto last = static_cast<std::int32_t>(Options.size()) - 1;
  // With three options, a right step from 2 gives 3 and is clamped to 2. The clamp also brings a
  // stale index back: a left step from 3 in a list of two gives 2, clamped to 1.
  CurrentOptionIndex(std::clamp(_CurrentOptionIndex + direction, 0, last));
}

void TextOptionsUI::RenderOption() {
  const auto count = static_cast<std::int32_t>(Options.size());
  if (LeftButton) LeftButton->interactable = _CurrentOptionIndex > 0;
  // An empty list gives count - 1 = -1, so at index 0 both buttons are disabled.
  if (RightButton) RightButton->interactable = _CurrentOptionIndex < count - 1;
  if (TextElement)
    TextElement->text = (_CurrentOptionIndex >= 0 && _CurrentOptionIndex < count)
                            ? Options[static_cast<std::size_t>(_CurrentOptionIndex)]
                            : std::string();
}

}  // namespace KivUtils::Interface::UI
