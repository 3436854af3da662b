#pragma once
// The page-area metadata of one spread: a document with an `Areas` list, each area a rectangle in world
// units of the magazine scene and a metadata string that names its picture.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KivUtils::Revista {

// Offers the rectangle of an area.
struct AreaRect;
class IAreaDefinition {
 public:
  virtual ~IAreaDefinition() = default;
  virtual const AreaRect& GetRect() const = 0;
};

// A collection of areas of type A.
template <class A>
class IMetadataCollection {
 public:
  virtual ~IMetadataCollection() = default;
  virtual const std::vector<A>& GetAreas() const = 0;
};

struct AreaPosition {
  float x = 0, y = 0, z = 0;
};

// x, y the lower-left corner; the spread is centred at x = 0, y grows upwards.
struct AreaRect {
  float x = 0, y = 0, width = 0, height = 0;
  // Stored with the rectangle; the viewer does not use it.
  AreaPosition position;
  AreaRect() = default;
  AreaRect(float x_, float y_, float width_, float height_, AreaPosition position_)
      : x(x_), y(y_), width(width_), height(height_), position(position_) {}
};

struct VirtualRevistArea : public IAreaDefinition {
  AreaRect Rect;
  std::string Metadata;
  const AreaRect& GetRect() const override { return Rect; }
};

struct VirtualRevistAreas : public IMetadataCollection<VirtualRevistArea> {
  std::vector<VirtualRevistArea> Areas;
  const std::vector<VirtualRevistArea>& GetAreas() const override { return Areas; }

  // Reads a document: member names in any case, absent members take their defaults, others are
  // ignored. None for text that is not JSON or a member of the wrong type.
  static std::optional<VirtualRevistAreas> FromJson(std::string_view text);
  // The document form of the areas (used by authoring tools and tests).
  std::string ToJson() const;
};

}  // namespace KivUtils::Revista
