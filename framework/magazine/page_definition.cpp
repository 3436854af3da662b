/*
 * Builds the name LoadImage looks up, such as "4-5" for two pages or "8" for one, and tests
 * whether a spread holds a page.
 */
#include "framework/magazine/page_definition.h"

#include <algorithm>

namespace KivUtils::Revista {

std::string PageDefinition::ToString() const {
  std::string s;
  for (std::size_t i = 0; i < pageNumbers.size(); ++i) s += (i ? "-" : "") + std::to_string(pageNumbers[i]);
  return s;
}

bool PageDefinition::Contains(int pageNr) const {
  return std::find(pageNumbers.begin(), pageNumbers.end(), pageNr) != pageNumbers.end();
}

}  // namespace KivUtils::Revista
