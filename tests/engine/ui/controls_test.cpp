// Canvas controls driven by injected pointer and keyboard input.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "ui_test_util.h"

using engine::Vec2;
using engine::testing::Harness;
using namespace engine::ui;

namespace {

// Middle of the 1920 x 1080 screen in pixels; elements anchored at 0.5 with no offset are centred
// here.
const Vec2 kCentre{960, 540};

// The position is an offset from the parent's centre. The Button goes on the same object as its
// image, which is what the pointer hits.
Button* MakeButton(engine::SceneObject* canvas, Vec2 pos = {0, 0}) {
  auto* img = uitest::Box(canvas, "Button", {0.5f, 0.5f}, pos, {200, 100}, {1, 1, 1, 1});
  return img->sceneObject().AddComponent<Button>();
}

TEST(Controls, ButtonClickThroughInjectedPointer) {
  Harness h;
  auto* canvas = uitest::MakeCanvas(h);
  auto* button = MakeButton(canvas);
  int clicks = 0;
  button->onClick.listeners.Add([&] { ++clicks; });
  h.Step();
  // The button reaches 100 pixels sideways and 50 up or down from the centre, so (90, 40) is near
  // a corner inside and (110, 0) is just outside.
  h.TapScreen(kCentre + Vec2{90, 40});
  EXPECT_EQ(clicks, 1);
  h.TapScreen(kCentre + Vec2{110, 0});  // outside
  EXPECT_EQ(clicks, 1);
  // Pressed inside, released outside: no click.
  h.Press(kCentre);
  // A frame runs between press and move, so the button takes the press before the pointer leaves
  // it.
  h.Step();
  h.Move(kCentre + Vec2{300, 0});
  h.Release(kCentre + Vec2{300, 0});
  h.Step();
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  h.TapScreen(kCentre);
  EXPECT_EQ(clicks, 1);
  // Made interactable again, so that the unchanged count below can come only from the removed
  // listeners.
  button->interactable = true;
  button->onClick.listeners.RemoveAll();
  h.TapScreen(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST(Controls, PointerTargetsAboveCatchThePress) {
  Harness h;
  auto* canvas = uitest::MakeCanvas(h);
  auto* button = MakeButton(canvas);
  int clicks = 0;
  button->onClick.listeners.Add([&] { ++clicks; });
  // A picture drawn over the button blocks it unless it is no pointer target.
  auto* cover = uitest::Box(canvas, "Cover", {0.5f, 0.5f}, {0, 0}, {400, 400}, {0, 0, 0, 0.5f});
  h.TapScreen(kCentre);
  EXPECT_EQ(clicks, 0);
  cover->raycastTarget = false;
  h.TapScreen(kCentre);
  EXPECT_EQ(clicks, 1);
  // A canvas group that blocks nothing lets the press through as well.
  cover->raycastTarget = true;
  // raycastTarget is back on at this point, so it is the group alone that lets the press through.
  cover->sceneObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  h.TapScreen(kCentre);
  EXPECT_EQ(clicks, 2);
}

// Reads in Update whether the slider is the selected control in the frame the pointer goes down.
class SelectionProbe : public engine::Component {
 public:
  // Must be set before the first press, since Update uses it without a null check.
  Slider* slider = nullptr;
  // Two counters are kept so that a test can tell a press that was missed from one seen before the
  // slider was selected.
  int pressFrames = 0, selectedOnPress = 0;
  void Update() override {
    if (engine::Input::GetMouseButtonDown(0)) {
      ++pressFrames;
      if (slider->isSelected()) ++selectedOnPress;
    }
  }
};

// Raw pointers to the parts MakeSlider created; the struct owns none of them.
struct SliderRig {
  Slider* slider;
  RectTransform* area;
  RectTransform* fill;
  RectTransform* handle;
};

SliderRig MakeSlider(engine::SceneObject* canvas) {
  auto* root = uitest::Element(canvas, "Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
  root->sceneObject().AddComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};
  auto* fillArea = uitest::Element(&root->sceneObject(), "Fill Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The fill starts with both x anchors at 0 and no size of its own, so its width comes entirely
  // from the anchor the slider moves: anchorMax.x = 0.75 fills three quarters of the track.
  auto* fill = uitest::Element(&fillArea->sceneObject(), "Fill", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  fill->sceneObject().AddComponent<Image>()->color = {0, 1, 0, 1};
  auto* area = uitest::Element(&root->sceneObject(), "Handle Slide Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The handle keeps a width of 20 and its x anchors coincide, so moving them shifts it without
  // stretching it.
  auto* handle = uitest::Element(&area->sceneObject(), "Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0});
  handle->sceneObject().AddComponent<Image>()->color = {1, 1, 1, 1};
  auto* s = root->sceneObject().AddComponent<Slider>();
  s->fillRect = fill;
  s->handleRect = handle;
  // With values 0..10 on a 400-pixel track, 40 pixels make one unit.
  s->SetMaxValue(10);
  return {s, area, fill, handle};
}

TEST(Controls, SliderDragRaisesValueChangedAndIsSelectedOnPress) {
  Harness h;
  auto* canvas = uitest::MakeCanvas(h);
  SliderRig rig = MakeSlider(canvas);
  std::vector<float> values;
  rig.slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  auto* probe = h.Create("Probe")->AddComponent<SelectionProbe>();
  probe->slider = rig.slider;
  h.Step();
  // From the left end (value 0) to three quarters along (value 7.5).
  h.Drag(kCentre + Vec2{-200, 0}, kCentre + Vec2{100, 0}, 6);
  EXPECT_EQ(probe->pressFrames, 1);
  EXPECT_EQ(probe->selectedOnPress, 1);
  // ASSERT leaves the test here if there are too few notices, which keeps back() below from being
  // called on an empty vector.
  ASSERT_GE(values.size(), 5u);
  EXPECT_NEAR(values.back(), 7.5f, 0.05f);
  EXPECT_NEAR(rig.slider->value(), 7.5f, 0.05f);
  // Strictly rising values also rule out a repeated notice for an unchanged value.
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
  EXPECT_FALSE(rig.slider->isDragging());
  // The fill and the handle follow the value.
  h.Step();
  EXPECT_NEAR(rig.fill->anchorMax.x, 0.75f, 0.01f);
  EXPECT_NEAR(rig.handle->anchorMin.x, 0.75f, 0.01f);
  const auto img = h.Capture();
  // The track covers x 760..1160 and at 7.5 the fill ends at 1060. Pixel 910 is in the fill; 1110
  // is past the handle, which ends at 1070, and shows the background, 0.3 * 255 rounded to 77.
  EXPECT_TRUE(uitest::Near(img.At(960 - 50, 540), {0, 255, 0, 255}));
  EXPECT_TRUE(uitest::Near(img.At(960 + 150, 540), {77, 77, 77, 255}));
  // Beyond the end it stops at the maximum; whole numbers round.
  rig.slider->wholeNumbers = true;
  h.Drag(kCentre, kCentre + Vec2{900, 0}, 3);
  EXPECT_EQ(rig.slider->value(), 10);
  const size_t before = values.size();
  // The value changes but the list of notices must keep its length.
  rig.slider->SetValueWithoutNotify(3);
  EXPECT_EQ(values.size(), before);
  EXPECT_EQ(rig.slider->value(), 3);
  // Pressing elsewhere clears the selection.
  h.TapScreen({50, 50});
  EXPECT_FALSE(rig.slider->isSelected());
}

TEST(Controls, InputFieldDigitsOnlyEndsEditWithTheText) {
  Harness h;
  auto* canvas = uitest::MakeCanvas(h);
  auto* bg = uitest::Box(canvas, "Field", {0.5f, 0.5f}, {0, 0}, {300, 60}, {1, 1, 1, 1});
  auto* label = uitest::Element(&bg->sceneObject(), "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* text = label->sceneObject().AddComponent<Text>();
  text->color = {0, 0, 0, 1};
  // The label covers the whole box, so it is taken out of pointer targeting and the press lands on
  // the image that shares its object with the InputField.
  text->raycastTarget = false;
  auto* field = bg->sceneObject().AddComponent<InputField>();
  field->textComponent = text;
  field->digitsOnly = true;
  std::vector<std::string> ended, changed;
  field->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
  field->onValueChanged.AddListener([&](std::string s) { changed.push_back(s); });
  h.Step();
  h.TapScreen(kCentre);
  EXPECT_TRUE(field->isFocused());
  h.TypeText("12ab3ș");
  h.Step();
  // The letters and the non-ASCII character are dropped one by one; the digits on both sides of
  // them are kept.
  EXPECT_EQ(field->text(), "123");
  h.PressKey(engine::KeyCode::Backspace);
  EXPECT_EQ(field->text(), "12");
  EXPECT_TRUE(ended.empty());
  h.PressKey(engine::KeyCode::Return);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "12");
  EXPECT_FALSE(field->isFocused());
  // The typed run gives one notice, not one per character, and Return adds none. The outer
  // parentheses are needed because the preprocessor would split the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(changed, (std::vector<std::string>{"123", "12"}));
  // Editing again and pressing elsewhere also ends the edit.
  h.TapScreen(kCentre);
  // The field kept "12" from the first edit and the new digit goes to its end, hence "127".
  h.TypeText("7");
  h.Step();
  h.TapScreen({20, 20});
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[1], "127");
  // The character limit holds for typed and set text.
  field->characterLimit = 4;
  // Setting a longer text doesn't fail: the first four characters stay and the rest is cut.
  field->SetText("9876543");
  EXPECT_EQ(field->text(), "9876");
}

TEST(Controls, ScrollViewIsClampedAtBothEnds) {
  Harness h;
  auto* canvas = uitest::MakeCanvas(h);
  auto* view = uitest::Element(canvas, "Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  view->sceneObject().AddComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
  view->sceneObject().AddComponent<RectMask2D>();
  // Anchored and pivoted at the top, the content has anchoredPosition.y = 0 when scrolled to the
  // top, and the value grows as it moves up. The largest is content less viewport, 1000 - 300 =
  // 700.
  auto* content = uitest::Element(&view->sceneObject(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto* group = content->sceneObject().AddComponent<VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  content->sceneObject().AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 10; ++i) {
    auto* item = uitest::Element(&content->sceneObject(), "Item" + std::to_string(i), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0},
                                 {10, 100});
    // Odd rows are red, so the last one, Item9, can be told from its neighbour when the bottom is
    // reached.
    item->sceneObject().AddComponent<Image>()->color = i % 2 ? engine::Color{1, 0, 0, 1} : engine::Color{0, 0, 1, 1};
    item->sceneObject().AddComponent<LayoutElement>()->preferredHeight = 100;
  }
  auto* scroll = view->sceneObject().AddComponent<ScrollRect>();
  scroll->content = content;
  h.Step();
  EXPECT_NEAR(content->rect().height, 1000, 1e-3f);
  // The normalized position runs the other way from the offset: 1 is the top and 0 the bottom.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
  // Dragging down at the top does nothing.
  h.Drag(kCentre, kCentre + Vec2{0, -200}, 4);
  h.Step();
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
  // Up by far more than the content: it stops with its bottom on the viewport's bottom.
  h.Drag(kCentre + Vec2{0, -100}, kCentre + Vec2{0, 1500}, 6);
  h.Step();
  EXPECT_NEAR(content->anchoredPosition.y, 700, 1e-2f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);
  // The last item (red) shows at the bottom, nothing is drawn outside the viewport.
  const auto img = h.Capture();
  // The viewport covers y 390..690. At the bottom end the content reaches from 390 up to 1390, so
  // the black pixel at 700 depends on the RectMask2D.
  EXPECT_TRUE(uitest::Near(img.At(960, 540 - 140), {255, 0, 0, 255}));
  EXPECT_TRUE(uitest::Near(img.At(960, 540 + 160), {0, 0, 0, 255}));
  EXPECT_TRUE(uitest::Near(img.At(960, 540 - 160), {0, 0, 0, 255}));
  // And back down past the top.
  h.Drag(kCentre, kCentre + Vec2{0, -2500}, 6);
  h.Step();
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-2f);
  // The wheel moves it too, clamped.
  h.Move(kCentre);
  // The pointer rests over the view so that the wheel has a target. Three notches down move the
  // content up by 60, 20 for each.
  h.Scroll({0, -3});
  h.Step();
  EXPECT_NEAR(content->anchoredPosition.y, 60, 1e-2f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  h.Step();
  // Half way is (1 - 0.5) * 700 = 350.
  EXPECT_NEAR(content->anchoredPosition.y, 350, 1e-2f);
}

TEST(Controls, ButtonInsideScrollViewLosesItsClickWhenDragged) {
  Harness h;
  auto* canvas = uitest::MakeCanvas(h);
  auto* view = uitest::Element(canvas, "Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  view->sceneObject().AddComponent<Image>();
  // The content is 900 high in a view of 300, which leaves 600 to scroll, well above the 80
  // dragged below.
  auto* content = uitest::Element(&view->sceneObject(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 900});
  auto* button = MakeButton(&content->sceneObject(), {0, 0});
  int clicks = 0;
  button->onClick.listeners.Add([&] { ++clicks; });
  view->sceneObject().AddComponent<ScrollRect>()->content = content;
  h.Step();
  auto* brt = button->sceneObject().GetComponent<RectTransform>();
  Vec2 corners[4];
  brt->GetScreenCorners(corners);
  // Corners 0 and 2 are diagonal, so their mean is the centre.
  const Vec2 mid = (corners[0] + corners[2]) / 2;
  h.TapScreen(mid);
  EXPECT_EQ(clicks, 1);
  // The press begins on the button, but the drag belongs to the ScrollRect above it, so the
  // release must not count as a click.
  h.Drag(mid, mid + Vec2{0, 80}, 4);
  EXPECT_EQ(clicks, 1);
}

TEST(Controls, ToggleFlipsAndShowsItsCheckmark) {
  Harness h;
  auto* canvas = uitest::MakeCanvas(h);
  auto* box = uitest::Box(canvas, "Checkbox", {0.5f, 0.5f}, {0, 0}, {22, 22}, {1, 1, 1, 1});
  auto* mark = uitest::Box(&box->sceneObject(), "Checkmark", {0.5f, 0.5f}, {0, 0}, {10, 10}, {0.1f, 0.55f, 0.95f, 1});
  auto* toggle = box->sceneObject().AddComponent<Toggle>();
  toggle->graphic = mark;
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  h.Step();
  EXPECT_FALSE(mark->enabled());
  h.TapScreen(kCentre);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(mark->enabled());
  // The checkmark is now shown over the box's centre, so this press has to reach the Toggle on its
  // parent.
  h.TapScreen(kCentre);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(Controls, EventTriggerEnterExitAndClickWithScreenPoint) {
  Harness h;
  auto* canvas = uitest::MakeCanvas(h);
  auto* img = uitest::Box(canvas, "Name", {0.5f, 0.5f}, {0, 0}, {200, 100}, {1, 1, 1, 1});
  auto* trigger = img->sceneObject().AddComponent<EventTrigger>();
  int enters = 0, exits = 0;
  // Starts off the screen, so a click that was never reported can't pass for a real position.
  Vec2 clickedAt{-1, -1};
  trigger->entered.Add([&](const PointerEventData&) { ++enters; });
  trigger->exited.Add([&](const PointerEventData&) { ++exits; });
  trigger->clicked.Add([&](const PointerEventData& e) { clickedAt = e.position; });
  // The pointer first rests outside the image, so the later move is a true crossing of its edge.
  h.Move({10, 10});
  h.Step();
  h.Move(kCentre + Vec2{20, 10});
  // Two frames with the pointer at rest must still give a single enter.
  h.Step(2);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
  h.TapScreen(kCentre + Vec2{20, 10});
  EXPECT_EQ(clickedAt, (kCentre + Vec2{20, 10}));
  h.Move({10, 10});
  h.Step();
  EXPECT_EQ(exits, 1);
}

}  // namespace
