#pragma once
// What the navigator needs of a loading screen.
#include <memory>

#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace KivUtils::Interface {

class ILoadingScreen;
// Fade state 1: a fade-in has finished (the view is covered); 0: a fade-out has finished (it is gone).
using FadeDoneEvent = engine::Event<ILoadingScreen*, int>;

class ILoadingScreen {
 public:
  virtual ~ILoadingScreen() = default;
  virtual FadeDoneEvent& FadeDone() = 0;
  virtual void startFadeIn() = 0;
  virtual void startFadeOut(std::shared_ptr<engine::AsyncOperation> op) = 0;
  virtual void ShowLoadingText() = 0;
  virtual float getDuration() = 0;
  virtual void forceVisible(bool visible) = 0;
  virtual void CleanupTweens() = 0;
};

}  // namespace KivUtils::Interface
