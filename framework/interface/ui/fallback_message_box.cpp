/*
 * Builds a complete modal dialog from code: dimmed background, scrolling message, optional
 * checkbox and a row of buttons. Show validates its input, creates the objects and calls Layout;
 * from then on Update repeats Layout when the screen changes and LateUpdate keeps the canvas on
 * top. A button press goes through OnButton, which reads the checkbox, closes the box and then
 * runs the caller's action. A box is good for one showing, since closing destroys its object.
 */
#include "framework/interface/ui/fallback_message_box.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/misc.h"
#include "engine/ui/scroll_rect.h"

namespace KivUtils::Interface::UI {

using namespace engine;
using namespace engine::ui;

namespace {

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// The new object is parented before its RectTransform is added, and the caller gets a plain
// pointer; the object belongs to the scene hierarchy.
SceneObject* Child(SceneObject& parent, const char* name) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetParent(&parent.transform(), false);
  o->AddComponent<RectTransform>();
  return o;
}

RectTransform& RectOf(SceneObject& o) { return *o.GetOrAddComponent<RectTransform>(); }

Text* AddText(SceneObject& o, const std::string& text, float size, TextAlignment alignment) {
  auto* t = o.AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = Color::White();
  t->wrap = true;
  // Messages and labels come from callers, so markup in them is shown as written.
  t->richText = false;
  t->alignment = alignment;
  // Text must not take the pointer from the button or checkbox it lies on.
  t->raycastTarget = false;
  return t;
}

LayoutElement* AddLayout(SceneObject& o) { return o.AddComponent<LayoutElement>(); }

}  // namespace

FallbackMessageBox::ButtonOption::ButtonOption(std::string label, std::function<void(bool)> onPressed)
    : Label(std::move(label)), OnPressed(std::move(onPressed)) {
  // Label is tested because the parameter has already been moved from.
  if (IsBlank(Label)) throw ArgumentException("A button label is required.", "label");
}

FallbackMessageBox* FallbackMessageBox::Create() {
  return SceneObject::Create("FallbackMessageBox")->AddComponent<FallbackMessageBox>();
}

float FallbackMessageBox::PerButtonWidth(std::size_t buttons) {
  if (buttons == 0) return 360;
  const float n = static_cast<float>(buttons);
  // 64 is the dialog's left and right padding and 8 the gap between buttons, both set in Show and
  // to be changed together. In a 560-wide dialog three buttons share 560 - 64 - 16 = 480, so 160
  // each. The floor of 90 is for the whole row, which keeps the result positive with many buttons.
  const float free = std::max(90.0f, kDialogWidth - 64 - 8 * (n - 1));
  return std::min(360.0f, free / n);
}

void FallbackMessageBox::Show(const std::string& message, const ButtonOption& button, const std::string& toggleMessage) {
  // The shorter overloads wrap their buttons in a list, so the checks and the building exist once.
  Show(message, std::vector<std::optional<ButtonOption>>{button}, toggleMessage);
}

void FallbackMessageBox::Show(const std::string& message, const ButtonOption& firstButton, const ButtonOption& secondButton,
                              const std::string& toggleMessage) {
  Show(message, std::vector<std::optional<ButtonOption>>{firstButton, secondButton}, toggleMessage);
}

void FallbackMessageBox::Show(const std::string& message, const std::vector<std::optional<ButtonOption>>& options,
                              const std::string& toggleMessage) {
  if (isShown) throw InvalidOperationException("This FallbackMessageBox has already been shown.");
  if (options.empty()) throw ArgumentException("Provide at least one button.", "buttons");
  for (const auto& o : options)
    if (!o) throw ArgumentException("Button options cannot be null.", "buttons");
  // Set after the checks, so a call rejected for its buttons builds nothing and Show can be called
  // again with valid ones.
  isShown = true;

  SceneObject& root = sceneObject();
  RectOf(root).Stretch();
  auto* c = root.GetOrAddComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceOverlay;
  c->sortingOrder = kSortingOrder;
  canvas = Ref<Canvas>(c);
  auto* scaler = root.GetOrAddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
  // Zero makes the scale follow the width alone; Layout relies on this when it divides by
  // kReferenceWidth.
  scaler->matchWidthOrHeight = 0;
  // Canvas input needs no raycaster here; an event system is made when the scene has none.
  if (!EventSystem::current()) SceneObject::Create("FallbackMessageBoxEventSystem")->AddComponent<EventSystem>();

  // Created before the dialog so that it comes earlier among the siblings and lies behind it.
  SceneObject* overlay = Child(root, "Overlay");
  RectOf(*overlay).Stretch();
  overlay->AddComponent<Image>()->color = Color{0, 0, 0, 0.62f};

  SceneObject* dialog = Child(root, "Dialog");
  RectTransform& dr = RectOf(*dialog);
  dr.pivot = {0.5f, 0.5f};
  // A starting size; the Layout call at the end of Show replaces it when the screen size is known.
  dr.sizeDelta = {kDialogWidth, kDialogHeight};
  dialogRect = Ref<RectTransform>(&dr);
  dialog->AddComponent<Image>()->color = Color{0.15f, 0.15f, 0.17f, 1};
  auto* column = dialog->AddComponent<VerticalLayoutGroup>();
  column->padding = Padding{32, 32, 28, 28};
  column->spacing = 18;
  column->childAlignment = TextAlignment::Top;
  column->childControlWidth = true;
  column->childControlHeight = true;
  column->childForceExpandWidth = true;
  column->childForceExpandHeight = false;

  SceneObject* viewport = Child(*dialog, "MessageViewport");
  viewport->AddComponent<RectMask2D>();
  auto* vl = AddLayout(*viewport);
  vl->minHeight = 100;
  // The message takes the height left over by the fixed checkbox and button rows, and scrolls when
  // it needs more.
  vl->flexibleHeight = 1;
  SceneObject* content = Child(*viewport, "MessageContent");
  RectTransform& cr = RectOf(*content);
  // Anchored across the viewport's top edge with a top pivot, so the content keeps the viewport's
  // width and grows downwards from the first line.
  cr.anchorMin = {0, 1};
  cr.anchorMax = {1, 1};
  cr.pivot = {0.5f, 1};
  cr.sizeDelta = {0, 0};
  auto* cl = content->AddComponent<VerticalLayoutGroup>();
  cl->childForceExpandHeight = false;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  AddText(*Child(*content, "Message"), message, 22, TextAlignment::TopLeft);
  auto* scroll = viewport->AddComponent<ScrollRect>();
  scroll->content = Ref<RectTransform>(&cr);
  scroll->vertical = true;
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;

  // Without a message no checkbox is made, toggle stays unset and actions receive false.
  if (!toggleMessage.empty()) {
    SceneObject* row = Child(*dialog, "Toggle");
    auto* rl = AddLayout(*row);
    rl->minHeight = 28;
    rl->preferredHeight = 28;
    auto* rowGroup = row->AddComponent<HorizontalLayoutGroup>();
    rowGroup->spacing = 10;
    rowGroup->childAlignment = TextAlignment::Left;
    rowGroup->childControlWidth = true;
    rowGroup->childControlHeight = false;
    rowGroup->childForceExpandWidth = false;
    rowGroup->childForceExpandHeight = false;
    SceneObject* box = Child(*row, "Checkbox");
    RectOf(*box).sizeDelta = {22, 22};
    auto* bl = AddLayout(*box);
    bl->minWidth = bl->preferredWidth = 22;
    bl->minHeight = bl->preferredHeight = 22;
    auto* boxImage = box->AddComponent<Image>();
    SceneObject* mark = Child(*box, "Checkmark");
    RectOf(*mark).Stretch();
    const Color tick{0.1f, 0.55f, 0.95f, 1};
    struct Stroke {
      const char* name;
      Vec2 pos, size;
      float angle;
    } strokes[] = {{"CheckShortStroke", {-3, -2}, {2.5f, 8}, 45}, {"CheckLongStroke", {2, 1}, {2.5f, 14}, -38}};
    Graphic* first = nullptr;
    for (const auto& s : strokes) {
      SceneObject* so = Child(*mark, s.name);
      RectTransform& sr = RectOf(*so);
      sr.anchoredPosition = s.pos;
      sr.sizeDelta = s.size;
      so->transform().SetLocalRotation(s.angle);
      auto* img = so->AddComponent<Image>();
      img->color = tick;
      img->raycastTarget = false;
      if (!first) first = img;
    }
    auto* t = box->AddComponent<Toggle>();
    t->targetGraphic = Ref<Graphic>(boxImage);
    t->SetIsOnWithoutNotify(false);
    // The tick shows only while ticked: both strokes follow the toggle.
    t->onValueChanged.AddListener([m = Ref<SceneObject>(mark)](bool on) {
      if (m) m->SetActive(on);
    });
    // Hidden by hand, because the toggle was set above without notifying and the listener has not
    // run.
    mark->SetActive(false);
    toggle = Ref<Toggle>(t);
    SceneObject* label = Child(*row, "Label");
    auto* ll = AddLayout(*label);
    ll->flexibleWidth = 1;
    AddText(*label, toggleMessage, 16, TextAlignment::Left);
  }

  SceneObject* buttons = Child(*dialog, "Buttons");
  auto* brl = AddLayout(*buttons);
  brl->minHeight = brl->preferredHeight = 40;
  auto* row = buttons->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 8;
  row->childAlignment = TextAlignment::Right;
  row->childControlWidth = true;
  row->childControlHeight = true;
  row->childForceExpandWidth = false;
  row->childForceExpandHeight = false;
  const float perButton = PerButtonWidth(options.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    const ButtonOption& o = *options[i];
    SceneObject* b = Child(*buttons, "Button");
    auto* img = b->AddComponent<Image>();
    img->color = Color{0.25f, 0.38f, 0.55f, 1};
    auto* le = AddLayout(*b);
    // Normally 90, but with many buttons perButton can be smaller. Taking the lesser value keeps
    // the lower bound of the clamp below from exceeding its upper one, which std::clamp does not
    // allow.
    le->minWidth = std::min(90.0f, perButton);
    // An estimate of 9 units a byte plus 28: "OK" gives 46 and is raised to 90, a ten-letter label
    // gives 118. Accented letters in UTF-8 count as more than one byte.
    le->preferredWidth = std::clamp(28.0f + 9.0f * static_cast<float>(o.Label.size()), le->minWidth, perButton);
    le->minHeight = le->preferredHeight = 40;
    auto* button = b->AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(img);
    // Captures the index and not the option, since the options list belongs to the caller and may
    // be gone by the time of the click. The index matches actions_, filled in the same loop.
    button->onClick.listeners.Add(engine::Event<>::Handler([this, i] { OnButton(i); }));
    SceneObject* label = Child(*b, "Label");
    RectOf(*label).Stretch();
    AddText(*label, o.Label, 16, TextAlignment::Center);
    buttons_.emplace_back(button);
    actions_.push_back(o.OnPressed);
  }
  // Sizes the dialog at once instead of waiting for Update to notice a screen change.
  Layout();
}

bool FallbackMessageBox::IsToggleOn() const { return toggle && toggle->isOn(); }

// Takes the same path as a click, so an index out of range or a box already closing is ignored.
void FallbackMessageBox::Press(std::size_t index) { OnButton(index); }

void FallbackMessageBox::OnButton(std::size_t index) {
  if (isClosing || index >= actions_.size()) return;
  // The checkbox is read and the action copied before Close, because neither may be relied on once
  // the object is being destroyed.
  const bool ticked = IsToggleOn();
  auto action = actions_[index];
  Close();
  // Runs last, with isClosing already set, so an action that presses a button again has no effect
  // here, and one that throws leaves the box closed. An empty action just closes the box.
  if (action) action(ticked);
}

void FallbackMessageBox::Close() {
  if (isClosing) return;
  // Set before Destroy so that a second press or Close does nothing.
  isClosing = true;
  Destroy(&sceneObject());
}

void FallbackMessageBox::Layout() {
  if (!dialogRect) return;
  const int w = Screen::width(), h = Screen::height();
  const Rect safe = Screen::safeArea();
  // Recorded before the size check, so a screen reported as 0 wide is not laid out again every
  // frame; a real size later differs from it and triggers Layout.
  lastScreenWidth = w;
  lastScreenHeight = h;
  lastSafeArea = safe;
  if (w <= 0 || h <= 0) return;
  // The safe area's centre as a fraction of the screen. On a 1000 x 2000 screen with a safe area
  // of 1000 x 1900 at the origin it is (0.5, 0.475), which moves the dialog away from the excluded
  // strip.
  const Vec2 centre{(safe.x + safe.width * 0.5f) / static_cast<float>(w), (safe.y + safe.height * 0.5f) / static_cast<float>(h)};
  dialogRect->anchorMin = centre;
  dialogRect->anchorMax = centre;
  dialogRect->anchoredPosition = {0, 0};
  // Converts pixels to canvas units; the lower limit keeps the divisions below away from zero. On
  // a screen twice the reference width the scale is 2, so a safe width of 1200 pixels is 600 units
  // and the dialog gets 90% of it, 540.
  const float scale = std::max(0.01f, static_cast<float>(w) / kReferenceWidth);
  dialogRect->sizeDelta = {std::clamp(safe.width / scale * 0.9f, 240.0f, 960.0f),
                           std::clamp(safe.height / scale * 0.82f, 240.0f, 760.0f)};
}

void FallbackMessageBox::Update() {
  if (!isShown) return;
  const Rect safe = Screen::safeArea();
  // Compares with the values Layout stored, so the dialog is recomputed only after a resize, a
  // rotation or a change of safe area.
  if (Screen::width() != lastScreenWidth || Screen::height() != lastScreenHeight || !(safe == lastSafeArea)) Layout();
}

void FallbackMessageBox::LateUpdate() {
  if (!isShown || !canvas) return;
  const auto& layers = SortingLayerNames();
  // The last name in the list is used, and it is read again each frame so that a changed layer
  // list is followed.
  if (!layers.empty()) canvas->sortingLayerName = layers.back();
  canvas->sortingOrder = kSortingOrder;
  // Sibling order exists only under a parent; there the box moves itself behind siblings added
  // later in the list.
  if (transform().parent()) transform().SetAsLastSibling();
}

}  // namespace KivUtils::Interface::UI
