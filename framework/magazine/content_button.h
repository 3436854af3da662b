#pragma once
// A button of the magazine's table of contents: the page it opens.
#include "engine/core/registry.h"

namespace KivUtils::Revista {

class ContentButton : public engine::Component {
 public:
  int chapterPageIndex = 0;
  // Sets the interactable flag of the canvas button on this object.
  void SetInteractive(bool interactive);

  static void Describe(engine::Fields<ContentButton>& f) {
    f.Field("chapterPageIndex", &ContentButton::chapterPageIndex);
  }
};
ENGINE_COMPONENT(ContentButton, engine::Component)

}  // namespace KivUtils::Revista
