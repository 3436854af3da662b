/*
 * Shows a full-screen question that asks for digits written as words, and runs the caller's action
 * when they are tapped in the right order. Ask creates the gate, Open draws the code and takes
 * over the pointer and the back key, and Build makes the whole UI in code. Digit keys, the cancel
 * button, the back key and the time limit all end in Answer. Answer goes straight to Finish,
 * except after a wrong digit, when Update calls Finish once the message has been shown. Finish
 * runs the callbacks, and later Updates restore the pointer and destroy the object.
 */
#include "framework/interface/ui/parental_gate.h"

#include <algorithm>
#include <array>
#include <random>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "framework/input/mouse_event_proccessor.h"

namespace KivUtils::Interface::UI {

using namespace engine;
using namespace engine::ui;
using KivUtils::Events::MouseEventProccessor;

namespace {

// Indexed by the digit itself, so the order matters: kWords[3] must be "trei".
const std::array<std::string, 10> kWords{"zero", "unu", "doi", "trei", "patru", "cinci", "șase", "șapte", "opt", "nouă"};

constexpr const char* kTitle = "Pentru părinți";
constexpr const char* kInstruction = "Atinge pe rând cifrele scrise aici:";
constexpr const char* kWrong = "Nu este corect.";
constexpr const char* kWrongInstruction = "Încearcă altă dată.";
constexpr const char* kCancel = "Renunță";

const Color kInk{0.114f, 0.208f, 0.341f, 1};      // #1D3557
const Color kAccent{0.902f, 0.224f, 0.275f, 1};  // #E63946
const Color kDim{0.04f, 0.08f, 0.16f, 0.72f};

// One generator serves every gate. It is seeded from the random device on first use, and SetSeed
// reseeds it, which makes the drawn codes repeatable.
std::mt19937& Rng() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

Ref<ParentalGate>& OpenGate() {
  static Ref<ParentalGate> open;
  return open;
}

// The constant exists for its initialiser, which registers the reset while static objects are
// being set up.
const bool kReset = [] {
  Singletons::Register("KivUtils.ParentalGate", [] { OpenGate().reset(); });
  return true;
}();

SceneObject* Child(SceneObject& parent, const char* name) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetParent(&parent.transform(), false);
  o->AddComponent<RectTransform>();
  return o;
}

// Anchors and pivot all sit in the middle of the parent, so centre is an offset from the parent's
// centre: {0, 405} puts the title 405 units above the panel's middle.
RectTransform& Place(SceneObject& o, Vec2 centre, Vec2 size) {
  auto* r = o.GetOrAddComponent<RectTransform>();
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = centre;
  r->sizeDelta = size;
  return *r;
}

std::shared_ptr<Sprite> Picture(const char* path) {
  // A content without the gate's pictures still gets a gate, in plain colours.
  if (!Resources::Exists<Sprite>(path)) return nullptr;
  return Resources::Load<Sprite>(path);
}

// The fallback colour is set when there is no picture; a loaded sprite is not tinted with it.
Image* AddImage(SceneObject& o, const char* picture, Color fallback) {
  auto* img = o.AddComponent<Image>();
  img->sprite = Picture(picture);
  if (!img->sprite) img->color = fallback;
  return img;
}

Text* AddText(SceneObject& o, const std::string& text, float size, Color color, bool bold = false) {
  auto* t = o.AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  t->wrap = true;
  t->richText = false;
  t->alignment = TextAlignment::Center;
  // Text takes no taps, so a tap on a key's label reaches the key's image below it.
  t->raycastTarget = false;
  return t;
}

}  // namespace

// Outside 0 to 9 the result is a static empty string, so the returned reference stays valid.
const std::string& ParentalGate::DigitWord(int digit) {
  static const std::string none;
  if (digit < 0 || digit > 9) return none;
  return kWords[static_cast<std::size_t>(digit)];
}

void ParentalGate::SetSeed(std::uint32_t seed) { Rng().seed(seed); }

// A gate showing its wrong-answer message is still in OpenGate() but already answered, so it is
// not current.
ParentalGate* ParentalGate::current() {
  ParentalGate* g = OpenGate().get();
  return g && !g->answered_ ? g : nullptr;
}

// While a gate is open this returns null and neither callback is run, so a caller must not count
// on onClosed in that case.
ParentalGate* ParentalGate::Ask(std::function<void()> onPassed, std::function<void(GateResult)> onClosed) {
  if (IsOpen()) return nullptr;
  auto* gate = SceneObject::Create("ParentalGate")->AddComponent<ParentalGate>();
  gate->Open(std::move(onPassed), std::move(onClosed));
  return gate;
}

std::string ParentalGate::Question() const {
  std::string out;
  // A code of 3, 0, 7 reads "trei, zero, șapte".
  for (std::size_t i = 0; i < code_.size(); ++i) out += (i ? ", " : "") + DigitWord(code_[i]);
  return out;
}

// Before Build has sized keys_, every digit gives null.
Button* ParentalGate::Key(int digit) const {
  if (digit < 0 || digit >= static_cast<int>(keys_.size())) return nullptr;
  return keys_[static_cast<std::size_t>(digit)].get();
}

void ParentalGate::Open(std::function<void()> onPassed, std::function<void(GateResult)> onClosed) {
  onPassed_ = std::move(onPassed);
  onClosed_ = std::move(onClosed);
  // Three different digits: read as words, never as a pattern on the pad.
  std::array<int, 10> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::shuffle(digits.begin(), digits.end(), Rng());
  // Taking the front of a shuffled list of ten distinct digits means that no digit repeats and no
  // redraw is needed.
  code_.assign(digits.begin(), digits.begin() + kDigitCount);
  OpenGate() = Ref<ParentalGate>(this);
  // The scene behind stands still: its pointer events stop and the back key is the gate's.
  if (auto* p = MouseEventProccessor::Instance()) {
    processor_ = Ref<MouseEventProccessor>(p);
    // The earlier state is kept before capture is switched off, so a processor that was already
    // off is not turned on when the gate closes.
    captureWas_ = p->captureEvents();
    p->setCaptureEvents(false);
  }
  Input::ClaimBackKey(this);
  // Build comes after the code is drawn, because the words label is filled from Question().
  Build();
  Log::Info("Parental gate opened.");
}

void ParentalGate::Build() {
  SceneObject& root = sceneObject();
  root.GetOrAddComponent<RectTransform>()->Stretch();
  auto* c = root.AddComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceOverlay;
  c->sortingOrder = kSortingOrder;
  auto* scaler = root.AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
  scaler->matchWidthOrHeight = 1;
  // The event system is made as an object of its own, not as a child of the gate, so destroying
  // the gate leaves it in place.
  if (!EventSystem::current()) SceneObject::Create("ParentalGateEventSystem")->AddComponent<EventSystem>();

  // The dimmed screen takes every tap that misses the panel, so nothing behind it is reached.
  SceneObject* screen = Child(root, "Screen");
  screen->GetComponent<RectTransform>()->Stretch();
  screen->AddComponent<Image>()->color = kDim;
  screen_ = Ref<SceneObject>(screen);

  SceneObject* panel = Child(*screen, "Panel");
  Place(*panel, {0, 0}, {kPanelWidth, kPanelHeight});
  AddImage(*panel, "Interface/Gate/panel", Color{1, 0.973f, 0.906f, 1});

  SceneObject* lock = Child(*panel, "Lock");
  Place(*lock, {-600, 400}, {120, 140});
  AddImage(*lock, "Interface/Gate/lock", kAccent)->raycastTarget = false;

  SceneObject* title = Child(*panel, "Title");
  Place(*title, {0, 405}, {1000, 110});
  AddText(*title, kTitle, 68, kAccent, true);
  SceneObject* instruction = Child(*panel, "Instruction");
  Place(*instruction, {0, 305}, {1300, 70});
  instruction_ = Ref<Text>(AddText(*instruction, kInstruction, 44, kInk));
  SceneObject* words = Child(*panel, "Words");
  Place(*words, {0, 215}, {1400, 100});
  words_ = Ref<Text>(AddText(*words, Question(), 80, kInk, true));

  for (int i = 0; i < kDigitCount; ++i) {
    SceneObject* slot = Child(*panel, "Slot");
    // With three digits the slots stand at -130, 0 and 130; the -1 centres the row for that count.
    Place(*slot, {static_cast<float>((i - 1) * 130), 95}, {110, 110});
    AddImage(*slot, "Interface/Gate/slot", Color{0.85f, 0.9f, 1, 1})->raycastTarget = false;
    SceneObject* digit = Child(*slot, "Digit");
    digit->GetComponent<RectTransform>()->Stretch();
    // Slots are added in code order, so slots_[entered_] is the one that the next right digit
    // fills.
    slots_.emplace_back(AddText(*digit, "", 72, kInk, true));
  }

  // The pad: 1 to 5 above, 6 to 9 and 0 below, in the order of a phone's pad read left to right.
  keys_.resize(10);
  for (int position = 0; position < 10; ++position) {
    // Position 0 gives 1, position 8 gives 9 and position 9 gives 0. Position 7 is digit 8, in the
    // middle column of the lower row.
    const int digit = (position + 1) % 10;
    const float x = static_cast<float>((position % 5) - 2) * (kKeySize + 22);
    const float y = position < 5 ? -75.0f : -75.0f - (kKeySize + 22);
    SceneObject* key = Child(*panel, "Key");
    key->SetName("Key" + std::to_string(digit));
    Place(*key, {x, y}, {kKeySize, kKeySize});
    auto* img = AddImage(*key, "Interface/Gate/key", Color{1, 0.718f, 0.012f, 1});
    auto* button = key->AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(img);
    // Registered with this as the owner, which is how OnDestroy finds the listener again. The
    // digit is captured by value because the loop variable ends with each pass.
    button->onClick.listeners.Add(static_cast<const void*>(this), Event<>::Handler([this, digit] { PressDigit(digit); }));
    SceneObject* label = Child(*key, "Label");
    label->GetComponent<RectTransform>()->Stretch();
    AddText(*label, std::to_string(digit), 88, kInk, true);
    keys_[static_cast<std::size_t>(digit)] = Ref<Button>(button);
  }

  SceneObject* cancel = Child(*panel, "Cancel");
  Place(*cancel, {-330, -410}, {kCancelWidth, kCancelHeight});
  auto* cancelImage = AddImage(*cancel, "Interface/Gate/cancel", kAccent);
  auto* cancelButton = cancel->AddComponent<Button>();
  cancelButton->targetGraphic = Ref<Graphic>(cancelImage);
  cancelButton->onClick.listeners.Add(static_cast<const void*>(this), Event<>::Handler([this] { Cancel(); }));
  SceneObject* cancelLabel = Child(*cancel, "Label");
  cancelLabel->GetComponent<RectTransform>()->Stretch();
  AddText(*cancelLabel, kCancel, 50, Color::White(), true);
  cancel_ = Ref<Button>(cancelButton);

  SceneObject* countdown = Child(*panel, "Countdown");
  Place(*countdown, {300, -410}, {640, 80});
  countdown_ = Ref<Text>(AddText(*countdown, "", 38, kInk));
  ShowSecondsLeft();
  Layout();
}

void ParentalGate::Layout() {
  // The whole panel stays on screen: in a window narrower than the panel the canvas follows the width.
  const int w = Screen::width(), h = Screen::height();
  // The size is remembered even when it is unusable, so Update calls Layout again when the size
  // changes, not on every frame.
  lastWidth_ = w;
  lastHeight_ = h;
  if (w <= 0 || h <= 0) return;
  auto* scaler = sceneObject().GetComponent<CanvasScaler>();
  if (!scaler) return;
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  // 1 scales the canvas by screen height and 0 by width. A screen narrower in shape than the
  // reference needs 0, or the panel's sides could be cut off.
  scaler->matchWidthOrHeight = aspect >= kReferenceWidth / kReferenceHeight ? 1.0f : 0.0f;
}

void ParentalGate::ShowSecondsLeft() {
  // Adding 0.999 before the cut rounds up: 4.2 seconds left shows 5, and exactly 4 shows 4.
  const int seconds = std::max(0, static_cast<int>(secondsLeft_ + 0.999f));
  // The text is rewritten when the whole second changes, not on every frame.
  if (seconds == shownSeconds_ || !countdown_) return;
  shownSeconds_ = seconds;
  countdown_->text = "Se închide în " + std::to_string(seconds) + " s";
}

void ParentalGate::PressDigit(int digit) {
  // The second test keeps entered_ a valid index into code_ and slots_.
  if (answered_ || entered_ >= static_cast<int>(code_.size())) return;
  // One wrong digit ends the gate, whatever was entered before it; there is no second try on the
  // same code.
  if (digit != code_[static_cast<std::size_t>(entered_)]) {
    Answer(GateResult::FAILED);
    return;
  }
  if (auto& slot = slots_[static_cast<std::size_t>(entered_)]) slot->text = std::to_string(digit);
  ++entered_;
  // Each right digit gives the full time again, so the limit applies to the pause between taps,
  // not to the whole entry.
  secondsLeft_ = kTimeout;
  if (entered_ == static_cast<int>(code_.size())) Answer(GateResult::PASSED);
}

void ParentalGate::Cancel() {
  // Setting closeIn_ to 0 leaves the closing to the next Update, and the result stays FAILED.
  // After Finish closeIn_ is -1, so a late call changes nothing.
  if (answered_) {
    // "Renunță" while a wrong answer is shown closes at once.
    if (closeIn_ > 0) closeIn_ = 0;
    return;
  }
  Answer(GateResult::CANCELLED);
}

// Setting answered_ first makes PressDigit ignore later taps. For any result but FAILED the
// callbacks run before this returns.
void ParentalGate::Answer(GateResult result) {
  answered_ = true;
  result_ = result;
  for (auto& k : keys_)
    if (k) k->interactable = false;
  if (result == GateResult::FAILED) {
    // The wrong answer is shown for a moment (the child sees the gate did not open), then it closes.
    if (words_) {
      words_->text = kWrong;
      words_->color = kAccent;
    }
    if (instruction_) instruction_->text = kWrongInstruction;
    if (countdown_) countdown_->text = "";
    closeIn_ = kWrongAnswerSeconds;
    Log::Info("Parental gate: wrong answer.");
    return;
  }
  Finish();
}

void ParentalGate::Finish() {
  if (finished_) return;
  finished_ = true;
  closeIn_ = -1;
  // The screen child is hidden and not the root, because this component's Update must still count
  // the frames until the pointer is restored.
  if (screen_) screen_->SetActive(false);
  Input::ReleaseBackKey(this);
  // Released before the callbacks run; the test leaves the reference alone if it already belongs
  // to another gate.
  if (OpenGate().get() == this) OpenGate().reset();
  // Indexed by the result's numeric value, so the names must stay in the order of GateResult.
  static const char* const kNames[] = {"passed", "failed", "timed out", "cancelled"};
  Log::Info(std::string("Parental gate ") + kNames[static_cast<int>(result_)] + ".");
  // The pointer comes back after the tap that closed the gate has ended, so it reaches nothing behind.
  framesToRestore_ = 2;
  // Moved into locals so that the gate keeps nothing the callbacks captured. The passed action
  // runs first, then closed, which gets every result, PASSED included.
  auto passed = std::move(onPassed_);
  auto closed = std::move(onClosed_);
  if (result_ == GateResult::PASSED && passed) passed();
  if (closed) closed(result_);
}

void ParentalGate::Update() {
  if (finished_) {
    // Counting from 2, the first Update after Finish leaves 1, and the second reaches 0, restores
    // the pointer and destroys the gate.
    if (framesToRestore_ > 0 && --framesToRestore_ == 0) {
      if (processor_) processor_->setCaptureEvents(captureWas_);
      processor_.reset();
      Destroy(&sceneObject());
    }
    return;
  }
  if (Screen::width() != lastWidth_ || Screen::height() != lastHeight_) Layout();
  // After a wrong answer this branch runs the message's time down; the back key and the time limit
  // no longer count.
  if (answered_) {
    closeIn_ -= Time::deltaTime();
    if (closeIn_ <= 0) Finish();
    return;
  }
  // Checked before the time limit, so a back key in the last frame counts as cancelled, not as
  // timed out.
  if (Input::backKeyDownFor(this)) {
    Answer(GateResult::CANCELLED);
    return;
  }
  secondsLeft_ -= Time::deltaTime();
  if (secondsLeft_ <= 0) {
    secondsLeft_ = 0;
    Answer(GateResult::TIMED_OUT);
    return;
  }
  ShowSecondsLeft();
}

void ParentalGate::OnDestroy() {
  // Gone with its scene (or its object): what it guarded never runs.
  Input::ReleaseBackKey(this);
  if (OpenGate().get() == this) OpenGate().reset();
  // A gate destroyed before Finish gives the pointer its earlier state here, since no further
  // Update will do it.
  if (!finished_ && processor_) processor_->setCaptureEvents(captureWas_);
  // The listeners hold a raw pointer to this gate, so they must go before it does.
  for (auto& k : keys_)
    if (k) k->onClick.listeners.RemoveOwner(this);
  if (cancel_) cancel_->onClick.listeners.RemoveOwner(this);
}

}  // namespace KivUtils::Interface::UI
