/*
 * Derives world placement from local values and the parent chain, and records which transforms
 * changed. The setters for position, rotation and scale go through Changed, which raises a global
 * count, and LocalToWorld reuses its cached matrix while that count stands still. Changed also
 * lists each transform for TakeChanges. The count, the list and its generation are static, shared
 * by all transforms and not locked.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

// Applies o first and then this map, so parent * local takes a local point through the parent's
// space.
Affine2D Affine2D::operator*(const Affine2D& o) const {
  Affine2D r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

Affine2D Affine2D::Inverse() const {
  const float det = a * d - b * c;
  // A scale of 0 on either axis makes the determinant 0. Returning here avoids dividing by it; the
  // result sends every point to (-tx, -ty).
  if (det == 0) return Affine2D{0, 0, 0, 0, -tx, -ty};
  const float inv = 1.0f / det;
  Affine2D r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// Scales, then rotates, then translates. With t (5, 0), 90 degrees and s (2, 1), the point (1, 0)
// becomes (2, 0), then (0, 2), then (5, 2).
Affine2D Affine2D::TRS(Vec2 t, float degrees, Vec2 s) {
  const float rad = degrees * mathf::kDeg2Rad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  return Affine2D{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2D Transform::LocalMatrix() const {
  return Affine2D::TRS(localPosition_.xy(), localRotation_, localScale_.xy());
}

namespace {
constexpr std::size_t kChangeListLimit = 1 << 14;
}

Transform::~Transform() {
  // The slot means something only within the generation it was given in; later the same index may
  // hold another transform. Nulling it keeps a dangling pointer from the reader.
  if (listedIn_ == listGeneration_ && listSlot_ < changedList_.size() && changedList_[listSlot_] == this)
    changedList_[listSlot_] = nullptr;
}

void Transform::Changed() {
  stamp_ = ++changes_;
  // listedIn_ starts at 0 and the generation at 1, so a new transform counts as not yet listed.
  if (listedIn_ == listGeneration_) return;
  if (changedList_.size() >= kChangeListLimit) {
    listOverflow_ = true;
    return;
  }
  listedIn_ = listGeneration_;
  listSlot_ = changedList_.size();
  changedList_.push_back(this);
}

bool Transform::TakeChanges(std::vector<Transform*>& out) {
  out.clear();
  out.swap(changedList_);
  const bool complete = !listOverflow_;
  listOverflow_ = false;
  // Makes every listedIn_ out of date at once, without visiting the transforms.
  ++listGeneration_;
  return complete;
}

// Cached while no transform anywhere changed: a still frame asks for every drawn object's matrix and
// walks no parent chain; in a moving frame each transform computes its matrix once, from its parent's.
Affine2D Transform::LocalToWorld() const {
  // The + 1 keeps the initial worldAt_ of 0 from matching while changes_ is still 0.
  if (worldAt_ == changes_ + 1) return world_;
  world_ = parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
  worldAt_ = changes_ + 1;
  return world_;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  const Vec2 xy = parent_->LocalToWorld().Apply(localPosition_.xy());
  // Depth simply adds up along the chain; the parents' scale and rotation do not affect it.
  return {xy, parent_->position().z + localPosition_.z};
}

void Transform::SetPosition(Vec3 p) {
  // The count may rise before the write only because this transform's own matrix is not read in
  // between; reading it here would cache the old position under the new count.
  Changed();
  if (!parent_) {
    localPosition_ = p;
    return;
  }
  const Vec2 xy = parent_->WorldToLocal().Apply(p.xy());
  localPosition_ = {xy, p.z - parent_->position().z};
}

void Transform::SetX(float x) {
  Vec3 p = position();
  p.x = x;
  SetPosition(p);
}

void Transform::SetY(float y) {
  Vec3 p = position();
  p.y = y;
  SetPosition(p);
}

float Transform::rotation() const {
  float r = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) r += p->localRotation_;
  // The sum can leave the range: a parent at 350 and a child at 20 give 370, which reads back as
  // 10.
  return mathf::NormalizeAngle(r);
}

void Transform::SetRotation(float degrees) {
  const float parentRot = parent_ ? parent_->rotation() : 0.0f;
  localRotation_ = degrees - parentRot;
  Changed();
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s = Vec3::Scale(s, p->localScale_);
  return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return {LocalToWorld().Apply(local.xy()), position().z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return {WorldToLocal().Apply(world.xy()), world.z - position().z};
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_.Reparent(parent, worldPositionStays);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) throw ArgumentOutOfRangeException("index");
  return children_[static_cast<size_t>(index)];
}

// Takes the first child that matches each part and does not go back to try a namesake. Empty parts
// are skipped, so "/a//b" equals "a/b", and an empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : owner_.SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : owner_.SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the erase, so the size itself is a valid index and means the end. In [A, B, C],
  // moving A to 2 leaves [B, C] and gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
