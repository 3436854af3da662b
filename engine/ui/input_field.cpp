/*
 * Keeps a line of UTF-8 text and edits it from the keyboard while focused. Text from code goes
 * through Filter and typed text through OnUpdateSelected; both split it into code points and test
 * each with Accepts before it reaches text_. Show then copies text_ and the focus state to the
 * linked text and placeholder. Events are raised after that, so a listener already sees the new
 * state.
 */
#include "engine/ui/input_field.h"

#include "engine/input/input.h"

namespace engine::ui {
namespace {

// Splits UTF-8 into code points (malformed bytes are dropped).
std::vector<std::pair<char32_t, std::string>> CodePoints(const std::string& s) {
  std::vector<std::pair<char32_t, std::string>> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // An invalid lead byte, or a sequence cut off by the end of the string, costs one byte.
    if (len == 0 || i + len > s.size()) {
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok) out.emplace_back(cp, s.substr(i, len));
    // After a bad continuation byte only the lead is skipped, so a valid character right behind it
    // is still found.
    i += ok ? len : 1;
  }
  return out;
}

}  // namespace

// position counts code points, not bytes. The decimal point test reads text_, so a caller must put
// the text accepted so far there first. digitsOnly is tested before contentType and refuses a
// minus too.
bool InputField::Accepts(char32_t c, size_t position) const {
  if (c < 0x20 || c == 0x7F) return false;
  const bool digit = c >= '0' && c <= '9';
  if (digitsOnly) return digit;
  switch (contentType) {
    case ContentType::IntegerNumber: return digit || (c == '-' && position == 0);
    case ContentType::DecimalNumber:
      return digit || (c == '-' && position == 0) || (c == '.' && text_.find('.') == std::string::npos);
    case ContentType::Alphanumeric: return digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    case ContentType::Standard:
    default: return true;
  }
}

std::string InputField::Filter(const std::string& s) const {
  // Builds the text character by character so that position rules (a leading minus) hold.
  InputField probe;
  probe.contentType = contentType;
  probe.digitsOnly = digitsOnly;
  size_t count = 0;
  for (const auto& [cp, bytes] : CodePoints(s)) {
    if (characterLimit > 0 && static_cast<int>(count) >= characterLimit) break;
    // count grows with accepted characters only: for IntegerNumber "a-5" gives "-5", and for
    // DecimalNumber "1.2.3" gives "1.23".
    if (!probe.Accepts(cp, count)) continue;
    probe.text_ += bytes;
    ++count;
  }
  return probe.text_;
}

void InputField::SetText(const std::string& t) {
  const std::string f = Filter(t);
  if (f == text_) return;
  text_ = f;
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string t) {
  text_ = Filter(t);
  Show();
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  Show();
}

void InputField::DeactivateInputField() {
  // This guard raises onEndEdit once per edit: after Return has ended it, the later OnDeselect
  // does nothing.
  if (!focused_) return;
  focused_ = false;
  Show();
  onEndEdit.Invoke(text_);
}

void InputField::Start() { Show(); }
void InputField::LateUpdate() {
  Selectable::LateUpdate();
  Show();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }
void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnUpdateSelected() {
  if (!focused_) return;
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) || Input::GetKeyDown(KeyCode::Escape)) {
    // Characters that arrive in the same update as the closing key are added before onEndEdit is
    // raised; Accepts drops control characters among them.
    const std::string typed = Input::inputString();
    if (!typed.empty()) SetText(text_ + typed);
    DeactivateInputField();
    return;
  }
  std::string next = text_;
  if (Input::GetKeyDown(KeyCode::Backspace) && !next.empty()) {
    auto cps = CodePoints(next);
    // text_ holds only whole code points, so a non-empty text gives at least one entry to remove.
    cps.pop_back();
    next.clear();
    for (const auto& [_, b] : cps) next += b;
  }
  const std::string& typed = Input::inputString();
  if (!typed.empty()) {
    size_t count = CodePoints(next).size();
    for (const auto& [cp, bytes] : CodePoints(typed)) {
      if (characterLimit > 0 && static_cast<int>(count) >= characterLimit) break;
      const std::string before = text_;
      text_ = next;  // Accepts looks at the text so far
      const bool ok = Accepts(cp, count);
      text_ = before;
      if (!ok) continue;
      next += bytes;
      ++count;
    }
  }
  // One update raises at most one event, however many characters came in.
  if (next != text_) {
    text_ = next;
    Show();
    onValueChanged.Invoke(text_);
  }
}

void InputField::Show() {
  // The caret is added to the displayed copy only and does not get into text_.
  if (Text* t = textComponent.get()) t->text = focused_ ? text_ + "|" : text_;
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty() && !focused_);
}

void InputField::Describe(Fields<InputField>& f) {
  f.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("contentType", &InputField::contentType)
      .Field("digitsOnly", &InputField::digitsOnly)
      .Field("characterLimit", &InputField::characterLimit)
      .Property("text", &InputField::textCopy, &InputField::SetTextWithoutNotify)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace engine::ui
