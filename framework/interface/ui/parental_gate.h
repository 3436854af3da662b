#pragma once
// The gate in front of everything that leaves the child's world (a web page, the file browser, the
// desktop): it writes three digits as words, to be tapped in order on a digit pad. An adult reads them
// at once; a child who cannot read yet cannot. Nothing of it is spoken. A wrong digit, "Renunță", the
// back key or 20 s without a tap close it; what it guards runs only once it is passed. It builds
// itself over the active scene, so any scene can open it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace KivUtils::Events {
class MouseEventProccessor;
}

namespace KivUtils::Interface::UI {

enum class GateResult : std::int32_t { PASSED = 0, FAILED = 1, TIMED_OUT = 2, CANCELLED = 3 };

class ParentalGate : public engine::Component {
 public:
  // Seconds of game time without a tap before it closes by itself.
  static constexpr float kTimeout = 20;
  // How long a wrong answer stays on screen before the gate closes.
  static constexpr float kWrongAnswerSeconds = 1.5f;
  static constexpr int kDigitCount = 3;
  // Above every dialog of the product, below the last-resort message box.
  static constexpr int kSortingOrder = 32000;
  // Canvas units: the canvas is 1080 units high (or 1600 wide in a narrow window), so a key of 160
  // units is about 15 % of the screen's height.
  static constexpr float kReferenceWidth = 1600, kReferenceHeight = 1080;
  static constexpr float kPanelWidth = 1500, kPanelHeight = 1000;
  static constexpr float kKeySize = 160;
  static constexpr float kCancelWidth = 340, kCancelHeight = 130;

  // Opens a gate over the active scene. `onPassed` runs only when it is passed; `onClosed`, when given,
  // hears how it ended (also after `onPassed`). While a gate is open another ask is refused (null) and
  // the open gate stays as it is.
  static ParentalGate* Ask(std::function<void()> onPassed, std::function<void(GateResult)> onClosed = {});
  // The open gate of the active scene; null when none is open.
  static ParentalGate* current();
  static bool IsOpen() { return current() != nullptr; }
  // "zero" .. "nouă".
  static const std::string& DigitWord(int digit);
  // Draws the following codes from this seed (the default seed comes from the platform).
  static void SetSeed(std::uint32_t seed);

  const std::vector<int>& Code() const { return code_; }
  // The code as the gate writes it: "șapte, doi, nouă".
  std::string Question() const;
  // Digits tapped so far (all right: the first wrong one ends the gate).
  int entered() const { return entered_; }
  // Answered (passed, wrong, cancelled or timed out): it no longer takes taps.
  bool answered() const { return answered_; }
  float secondsLeft() const { return secondsLeft_; }
  engine::ui::Button* Key(int digit) const;
  engine::ui::Button* CancelButton() const { return cancel_.get(); }
  engine::ui::Text* MessageText() const { return words_.get(); }

  // What a tap on the key or on "Renunță" does.
  void PressDigit(int digit);
  void Cancel();

  void Update() override;
  void OnDestroy() override;

 private:
  void Open(std::function<void()> onPassed, std::function<void(GateResult)> onClosed);
  void Build();
  void Layout();
  void Answer(GateResult result);
  void Finish();
  void ShowSecondsLeft();

  std::vector<int> code_;
  int entered_ = 0;
  bool answered_ = false;
  bool finished_ = false;
  GateResult result_ = GateResult::CANCELLED;
  float secondsLeft_ = kTimeout;
  float closeIn_ = -1;
  int framesToRestore_ = -1;
  int shownSeconds_ = -1;
  int lastWidth_ = 0, lastHeight_ = 0;
  bool captureWas_ = true;
  std::function<void()> onPassed_;
  std::function<void(GateResult)> onClosed_;
  engine::Ref<KivUtils::Events::MouseEventProccessor> processor_;
  engine::Ref<engine::SceneObject> screen_;
  engine::Ref<engine::ui::Text> instruction_, words_, countdown_;
  std::vector<engine::Ref<engine::ui::Text>> slots_;
  std::vector<engine::Ref<engine::ui::Button>> keys_;
  engine::Ref<engine::ui::Button> cancel_;
};
ENGINE_COMPONENT(ParentalGate, engine::Component)

}  // namespace KivUtils::Interface::UI
