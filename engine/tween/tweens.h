#pragma once
// Tweens of transforms, of any value through a getter and a setter, paths and jumps; kill by target.
// See tween.h for the semantics they share.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

enum class RotateMode {
  // The short way round (350 to 10 turns 20 degrees).
  Fast,
  // The numbers as they are (0 to 720 turns twice).
  Beyond360,
};
enum class PathType { Linear, CatmullRom };

namespace tween {

// World position.
Tween Move(Transform& t, Vec3 to, float duration);
Tween MoveX(Transform& t, float to, float duration);
Tween MoveY(Transform& t, float to, float duration);
// Local position.
Tween LocalMove(Transform& t, Vec3 to, float duration);
Tween LocalMoveX(Transform& t, float to, float duration);
Tween LocalMoveY(Transform& t, float to, float duration);
// Local scale; a single number scales all three axes (and From(float) takes one number too).
Tween Scale(Transform& t, Vec3 to, float duration);
Tween Scale(Transform& t, float to, float duration);
Tween ScaleX(Transform& t, float to, float duration);
Tween ScaleY(Transform& t, float to, float duration);
// Rotation about z, in degrees (world or local).
Tween Rotate(Transform& t, float to, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, float to, float duration, RotateMode mode = RotateMode::Fast);
// Along a path from the current world position through the waypoints, at an even speed. A Catmull-Rom
// path is a smooth curve through the points, sampled `resolution` times between two waypoints.
Tween Path(Transform& t, std::vector<Vec3> waypoints, float duration, PathType type = PathType::CatmullRom,
           int resolution = 10);
// To `to` in `jumps` hops of `height` above the straight line; the ease applies to the whole jump.
Tween Jump(Transform& t, Vec3 to, float height, int jumps, float duration);

// Any value through a getter and a setter; with a target, the tween dies with it.
Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
         const Object* target = nullptr);
Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration,
         const Object* target = nullptr);
Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration,
         const Object* target = nullptr);
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
         const Object* target = nullptr);
// A number from `from` to `to`, handed to onValue each frame.
Tween Value(float from, float to, float duration, std::function<void(float)> onValue, const Object* target = nullptr);
// Calls fn once after `delay` seconds.
Tween Call(float delay, std::function<void()> fn, const Object* target = nullptr);

// Kills every tween of the target (an object also stands for its transform and its components).
// With complete, each jumps to its end and its completion callback runs before this returns.
int Kill(const Object& target, bool complete = false);
int Kill(const Transform& target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object& target);
bool IsTweening(const Transform& target);
// Tweens running or waiting.
int Count();

}  // namespace tween
}  // namespace engine
