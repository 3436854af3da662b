/*
 * Runs a routine on a scene object by way of a runner component added to it. The overload taking a
 * name creates that object and hands on to the overload taking a target, which starts Wrapper;
 * Wrapper steps the routine once per frame and then disposes of the host through DestroyHost.
 */
#include "framework/common/detached_routine_runner.h"

#include "engine/core/scene_object.h"

namespace KivUtils::Common {

engine::RoutineHandle DetachedRoutineRunner::StartRoutine(engine::Routine routine, const std::string& name,
                                                          DestroyMode destroyMode, bool persistTroughSceneLoad) {
  return StartRoutine(std::move(routine), engine::SceneObject::Create(name), destroyMode, persistTroughSceneLoad);
}

engine::RoutineHandle DetachedRoutineRunner::StartRoutine(engine::Routine routine, engine::SceneObject* target,
                                                          DestroyMode destroyMode, bool persistTroughSceneLoad) {
  if (!target) throw engine::ArgumentNullException("target");
  if (persistTroughSceneLoad) engine::DontDestroyOnLoad(target);
  auto* runner = target->AddComponent<DetachedRoutineRunner>();
  if (!runner) return {};
  return runner->Component::StartRoutine(runner->Wrapper(std::move(routine), destroyMode));
}

// Destroys the whole scene object, even a target supplied by the caller; NONE matches neither
// branch and leaves it standing.
void DetachedRoutineRunner::DestroyHost(DestroyMode mode) {
  if (mode == DestroyMode::DELAYED) engine::Destroy(&sceneObject());
  else if (mode == DestroyMode::IMMIDIATE) engine::DestroyImmediate(&sceneObject());
}

engine::Routine DetachedRoutineRunner::Wrapper(engine::Routine routine, DestroyMode mode) {
  for (;;) {
    bool more = false;
    try {
      more = routine.Step();
    } catch (...) {
      // A throwing step ends the loop, so the host is removed here before the exception travels
      // on.
      DestroyHost(mode);
      throw;
    }
    if (!more) break;
    co_yield engine::wait::NextFrame{};
  }
  if (mode == DestroyMode::DELAYED) co_yield engine::wait::EndOfFrame{};
  DestroyHost(mode);
}

}  // namespace KivUtils::Common
