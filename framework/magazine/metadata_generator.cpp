/*
 * Names an area by page and position: left page 4, x = 1.5 and index 0 give "5_1", while x = -3
 * gives "4_1".
 */
#include "framework/magazine/metadata_generator.h"

namespace KivUtils::Revista {

std::string VirtualBookMetadataGenerator::Generate(const DrawnArea& area, int leftPageNumber, int indexOnPage) {
  const int page = leftPageNumber + (area.Side() == DrawAreaSide::Right ? 1 : 0);
  return std::to_string(page) + "_" + std::to_string(indexOnPage + 1);
}

}  // namespace KivUtils::Revista
