#pragma once
// Position (with z for depth), rotation about z in degrees and scale of a scene object, with its parent
// and ordered children.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

// 2D affine map: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2D operator*(const Affine2D& o) const;
  Affine2D Inverse() const;
  static Affine2D TRS(Vec2 t, float degrees, Vec2 s);
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& sceneObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
  }
  Vec3 position() const;
  void SetPosition(Vec3 p);
  void SetX(float x);
  void SetY(float y);

  // Rotation about z in degrees; the world value reads back in [0, 360).
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    Changed();
  }
  float rotation() const;
  void SetRotation(float degrees);

  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
  }
  // The product of the scales up the parent chain.
  Vec3 lossyScale() const;

  Affine2D LocalMatrix() const;
  Affine2D LocalToWorld() const;
  Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  Transform* root();
  // Re-parents; by default the world position, rotation and scale stay as they are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // A descendant by a path of child names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  // Grows with every change of any transform (position, rotation, scale, parent): modules that mirror
  // transforms elsewhere (the physics world) skip their sync when it has not moved since they looked.
  static std::uint64_t changeCount() { return changes_; }
  // The count when this transform's own values or parent last changed (its parents' changes not included).
  std::uint64_t changeStamp() const { return stamp_; }
  // The transforms changed (own values or parent) since the last call, each once; entries of transforms
  // destroyed since are null. False when more changed than the list holds: then anything may have moved.
  // One reader (the physics world) takes them; the list is bounded when nobody reads it.
  static bool TakeChanges(std::vector<Transform*>& out);
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject& owner_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  void Changed();
  std::uint64_t stamp_ = 0;
  std::uint64_t listedIn_ = 0;
  std::size_t listSlot_ = 0;
  static inline std::uint64_t changes_ = 0;
  static inline std::vector<Transform*> changedList_;
  static inline std::uint64_t listGeneration_ = 1;
  static inline bool listOverflow_ = false;
  // The world matrix and whether the hierarchy is active, cached until any transform or activation changes.
  mutable Affine2D world_{};
  mutable std::uint64_t worldAt_ = 0;
};

}  // namespace engine
