#pragma once
// Authoring assets: the metadata string proposed for a drawn rectangle, the serializer base that turns
// drawn areas into a metadata file, and an empty marker component.
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/registry.h"
#include "framework/magazine/drawn_area.h"

namespace KivUtils::Revista {

// A stored data object of the app's resources, not a scene component.
class AbstractMetadataGenerator : public engine::Asset {
 public:
  virtual std::string Generate(const DrawnArea& area, int leftPageNumber, int indexOnPage) = 0;
  virtual void Reset() = 0;
};

// "{page}_{index}": the left page number, plus 1 on the right half, and the index counted from 1.
class VirtualBookMetadataGenerator : public AbstractMetadataGenerator {
 public:
  std::string Generate(const DrawnArea& area, int leftPageNumber, int indexOnPage) override;
  void Reset() override {}
};

class AbstractDataSerializer : public engine::Asset {
 public:
  virtual std::string GetData(const std::vector<DrawnArea*>& drawnAreas) = 0;
};

class AcClass : public engine::Component {};
ENGINE_COMPONENT(AcClass, engine::Component)

}  // namespace KivUtils::Revista
