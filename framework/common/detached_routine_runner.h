#pragma once
// Runs a timed routine that belongs to no scene component, on a helper object of its own. The wrapped
// routine is advanced one step per frame whatever it waits for, so it must poll for completion itself.
#include <string>

#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace KivUtils::Common {

enum class DestroyMode { NONE = 0, DELAYED = 1, IMMIDIATE = 2 };

class DetachedRoutineRunner : public engine::Component {
 public:
  static engine::RoutineHandle StartRoutine(engine::Routine routine, const std::string& name, DestroyMode destroyMode,
                                            bool persistTroughSceneLoad);
  static engine::RoutineHandle StartRoutine(engine::Routine routine, engine::SceneObject* target, DestroyMode destroyMode,
                                            bool persistTroughSceneLoad);

 private:
  engine::Routine Wrapper(engine::Routine routine, DestroyMode mode);
  void DestroyHost(DestroyMode mode);
};
ENGINE_COMPONENT(DetachedRoutineRunner, engine::Component)

}  // namespace KivUtils::Common

ENGINE_ENUM(KivUtils::Common::DestroyMode, {"NONE", KivUtils::Common::DestroyMode::NONE},
            {"DELAYED", KivUtils::Common::DestroyMode::DELAYED}, {"IMMIDIATE", KivUtils::Common::DestroyMode::IMMIDIATE})
