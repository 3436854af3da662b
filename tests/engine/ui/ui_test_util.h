/*
 * Sets up UI scenes in code: one helper puts a Canvas on a harness object, another hangs a
 * RectTransform under a parent object, and a third builds on that one to add a coloured Image. An
 * element's own object can be the parent of the next, so trees are built from the canvas
 * downwards. The colour check at the end is separate from the builders and returns a gtest result.
 */
#pragma once
// Builds canvases and elements in code for the canvas tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace uitest {

using engine::Vec2;

inline engine::SceneObject* MakeCanvas(engine::testing::Harness& h, engine::ui::RenderMode mode = engine::ui::RenderMode::ScreenSpaceOverlay,
                                       int order = 0) {
  engine::SceneObject* o = h.Create("Canvas");
  auto* c = o->AddComponent<engine::ui::Canvas>();
  c->renderMode = mode;
  c->sortingOrder = order;
  return o;
}

inline engine::ui::RectTransform* Element(engine::SceneObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                                          Vec2 pivot, Vec2 pos, Vec2 size) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->transform().SetParent(&parent->transform(), false);
  auto* rt = o->AddComponent<engine::ui::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

inline engine::ui::Image* Box(engine::SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                              engine::Color c) {
  auto* rt = Element(parent, name, anchor, anchor, anchor, pos, size);
  auto* img = rt->sceneObject().AddComponent<engine::ui::Image>();
  img->color = c;
  return img;
}

// Red, green and blue may each be off by tol, limits included: with the default 8, a wanted 128
// accepts 120 to 136. Alpha is not compared.
inline ::testing::AssertionResult Near(engine::Color32 got, engine::Color32 want, int tol = 8) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << "), got ("
                                       << int(got.r) << "," << int(got.g) << "," << int(got.b) << ")";
}

}  // namespace uitest
