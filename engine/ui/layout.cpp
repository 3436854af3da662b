#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Padding::Describe(Fields<Padding>& f) {
  f.Field("left", &Padding::left).Field("right", &Padding::right).Field("top", &Padding::top).Field("bottom", &Padding::bottom);
}

void LayoutElement::Describe(Fields<LayoutElement>& f) {
  f.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

void LayoutGroup::Describe(Fields<LayoutGroup>& f) {
  f.Field("padding", &LayoutGroup::padding)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}

void ContentSizeFitter::Describe(Fields<ContentSizeFitter>& f) {
  f.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

LayoutSizes MeasureElement(SceneObject& o, float width) {
  LayoutSizes s;
  auto* group = o.GetComponent<LayoutGroup>();
  if (group && group->enabled()) {
    const bool vertical = group->axis() == 1;
    const float innerW = width >= 0 ? width - group->padding.left - group->padding.right : -1;
    int n = 0;
    for (SceneObject* c : o.children()) {
      if (!c->activeSelf()) continue;
      auto* rt = c->GetComponent<RectTransform>();
      if (!rt) continue;
      if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
      const Rect cur = rt->rect();
      LayoutSizes cs = MeasureElement(*c, vertical ? (group->childControlWidth ? innerW : cur.width) : -1);
      if (!group->childControlWidth) cs.minW = cs.prefW = cur.width;
      if (!group->childControlHeight) cs.minH = cs.prefH = cur.height;
      if (vertical) {
        s.minH += cs.minH, s.prefH += cs.prefH;
        s.minW = std::max(s.minW, cs.minW), s.prefW = std::max(s.prefW, cs.prefW);
      } else {
        s.minW += cs.minW, s.prefW += cs.prefW;
        s.minH = std::max(s.minH, cs.minH), s.prefH = std::max(s.prefH, cs.prefH);
      }
      ++n;
    }
    const float gaps = n > 1 ? group->spacing * static_cast<float>(n - 1) : 0;
    if (vertical) s.minH += gaps, s.prefH += gaps;
    else s.minW += gaps, s.prefW += gaps;
    s.minW += group->padding.left + group->padding.right;
    s.prefW += group->padding.left + group->padding.right;
    s.minH += group->padding.top + group->padding.bottom;
    s.prefH += group->padding.top + group->padding.bottom;
  } else {
    for (const auto& c : o.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->enabled()) continue;
      const Vec2 p = g->preferredSize(width);
      if (p.x >= 0) s.prefW = std::max(s.prefW, p.x);
      if (p.y >= 0) s.prefH = std::max(s.prefH, p.y);
    }
  }
  if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled()) {
    if (le->minWidth >= 0) s.minW = le->minWidth;
    if (le->minHeight >= 0) s.minH = le->minHeight;
    if (le->preferredWidth >= 0) s.prefW = le->preferredWidth;
    if (le->preferredHeight >= 0) s.prefH = le->preferredHeight;
    if (le->flexibleWidth >= 0) s.flexW = le->flexibleWidth;
    if (le->flexibleHeight >= 0) s.flexH = le->flexibleHeight;
  }
  s.prefW = std::max(s.prefW, s.minW);
  s.prefH = std::max(s.prefH, s.minH);
  return s;
}

}  // namespace engine::ui
