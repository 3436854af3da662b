/*
 * Keeps the list of living drawables and supplies the keys they are sorted by. A drawable joins in
 * its constructor and leaves in its destructor, and both move the stamp that tells the render
 * system to rebuild its kept lists. Layers are named in content but compared by index, which
 * Renderer looks up once and keeps until the name or the project stamp changes.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/material.h"

namespace engine {
namespace {
std::vector<Drawable*>& Registry() {
  // Built on first use, so it exists for drawables made during static initialisation.
  static std::vector<Drawable*> all;
  return all;
}
std::uint64_t g_nextSeq = 0;
std::uint64_t g_registryStamp = 0;
// Bumped per engine so that cached layer indices are looked up again in a new run.
std::uint64_t ProjectStamp() {
  static const Engine* last = nullptr;
  static std::uint64_t stamp = 1;
  const Engine* e = Engine::Instance();
  if (e != last) {
    last = e;
    ++stamp;
  }
  return stamp;
}
}  // namespace

// slot_ is the index that push_back is about to fill. It can change later, while seq_ does not.
Drawable::Drawable() : seq_(++g_nextSeq), slot_(Registry().size()) {
  Registry().push_back(this);
  ++g_registryStamp;
}
Drawable::~Drawable() {
  ++g_registryStamp;
  // Swap-remove: a scene of thousands of sprites goes away in linear time.
  auto& r = Registry();
  if (slot_ < r.size() && r[slot_] == this) {
    // With four drawables, removing slot 1 moves the one from slot 3 there and sets its slot_ to
    // 1. The last one just overwrites itself before the pop.
    r[slot_] = r.back();
    r[slot_]->slot_ = slot_;
    r.pop_back();
  }
}
const std::vector<Drawable*>& Drawable::All() { return Registry(); }
std::uint64_t Drawable::registryStamp() { return g_registryStamp; }

const std::vector<std::string>& SortingLayerNames() {
  static const std::vector<std::string> fallback{"Default"};
  const Engine* e = Engine::Instance();
  return e ? e->project().sortingLayers : fallback;
}

int SortingLayerIndex(const std::string& name) {
  const auto& names = SortingLayerNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  static std::set<std::string> warned;
  if (warned.insert(name).second) Log::Warning("Unknown sorting layer \"" + name + "\"; drawn on \"Default\"");
  auto def = std::find(names.begin(), names.end(), "Default");
  // A project without a "Default" layer uses its first one.
  return def == names.end() ? 0 : static_cast<int>(def - names.begin());
}

int Renderer::sortingLayerIndex() const {
  const std::uint64_t stamp = ProjectStamp();
  // The initial -2 means not looked up yet.
  if (cachedLayer_ < -1 || cachedProject_ != stamp || cachedLayerName_ != sortingLayerName) {
    cachedLayerName_ = sortingLayerName;
    cachedLayer_ = SortingLayerIndex(sortingLayerName);
    cachedProject_ = stamp;
  }
  return cachedLayer_;
}

bool Renderer::drawEnabled() const { return alive() && !destroyPending() && isActiveAndEnabled(); }

float Renderer::drawDepth() const { return transform().position().z; }

Bounds Renderer::bounds() const { return Bounds(transform().position(), {}); }

void Renderer::Describe(Fields<Renderer>& f) {
  // Two field names lead to the same member, for the layer and for the order.
  f.Field("sortingLayerName", &Renderer::sortingLayerName)
      .Field("sortingLayer", &Renderer::sortingLayerName)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("order", &Renderer::sortingOrder)
      .Field("material", &Renderer::sharedMaterial);
}

}  // namespace engine
