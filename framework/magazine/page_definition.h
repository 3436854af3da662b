#pragma once
// One spread of the magazine: its page numbers (left first), its image and its detail pictures while
// loaded, and whether it is inside the cached window.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/render/sprite.h"

namespace KivUtils::Revista {

struct PageDefinition {
  std::vector<int> pageNumbers;
  std::shared_ptr<engine::Sprite> page;
  // Two a page number (n_1, n_2), in page order; none while not loaded; an entry is none when missing.
  std::optional<std::vector<std::shared_ptr<engine::Sprite>>> detailSprites;
  bool isActiveInCache = false;

  // The page numbers joined by "-", the name of the spread image (4-5).
  std::string ToString() const;
  bool Contains(int pageNr) const;

  static void Describe(engine::Fields<PageDefinition>& f) { f.Field("pageNumbers", &PageDefinition::pageNumbers); }
};

}  // namespace KivUtils::Revista
