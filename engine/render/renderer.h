#pragma once
// Drawables and the renderer base.
//
// A Drawable is anything the render system draws in a pass: every camera's pass (sorted by the project's
// sorting layers, then sorting order, then depth, farther first) or the screen-overlay pass on top.
// Renderer is the base component of sprite, line and text renderers and of other modules' renderers
// (particles): it carries the sorting layer by name, the order in the layer and a shared material, and
// derived classes draw in Draw(DrawContext&) through the context's calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/render/bounds.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"

namespace engine {

class Camera;

class Drawable {
 public:
  enum class Pass { World, Overlay };
  Drawable();
  virtual ~Drawable();
  Drawable(const Drawable&) = delete;
  Drawable& operator=(const Drawable&) = delete;

  virtual bool drawEnabled() const = 0;
  virtual Pass drawPass() const { return Pass::World; }
  // For world passes: whether this camera draws it (a camera-space canvas names its camera).
  virtual bool DrawsFor(const Camera&) const { return true; }
  // Index in the project's sorting layers.
  virtual int drawLayer() const { return 0; }
  virtual int drawOrder() const { return 0; }
  // Larger is farther from the camera and drawn first.
  virtual float drawDepth() const { return 0; }
  virtual void Draw(DrawContext& ctx) = 0;

  // Order of creation, the last tie-breaker.
  std::uint64_t drawSequence() const { return seq_; }
  // Every drawable that exists, in no particular order (passes sort them).
  static const std::vector<Drawable*>& All();
  // Grows whenever a drawable is made or goes.
  static std::uint64_t registryStamp();

 private:
  std::uint64_t seq_;
  std::size_t slot_;
};

// Index of a sorting layer by name in the running project; unknown names count as "Default" (a warning
// is logged once per name).
int SortingLayerIndex(const std::string& name);
// The running project's sorting layers, back to front.
const std::vector<std::string>& SortingLayerNames();

class Renderer : public Component, public Drawable {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // Shared by every renderer that names it; null draws plainly.
  std::shared_ptr<Material> sharedMaterial;

  const std::shared_ptr<Material>& material() const { return sharedMaterial; }
  void SetMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }
  int sortingLayerIndex() const;

  // World-space box around what is drawn (z at the object's depth).
  virtual Bounds bounds() const;
  // Drawn this frame: enabled, on an active object.
  bool isVisible() const { return drawEnabled(); }

  bool drawEnabled() const override;
  int drawLayer() const override { return sortingLayerIndex(); }
  int drawOrder() const override { return sortingOrder; }
  float drawDepth() const override;

  static void Describe(Fields<Renderer>& f);

 private:
  mutable std::string cachedLayerName_;
  mutable int cachedLayer_ = -2;
  mutable std::uint64_t cachedProject_ = 0;
};
ENGINE_COMPONENT(Renderer, Component)

}  // namespace engine
