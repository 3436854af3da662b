/*
 * Keeps the registered animation players and particle systems and moves them on once per Tweens
 * call, players first. The lists hold plain pointers, so a component has to take itself out with
 * Remove before it goes away. Boot publishes the instance through Get, and Shutdown withdraws it.
 */
#include "engine/fx/fx_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/fx/animation_player.h"
#include "engine/fx/particle_system.h"

namespace engine {

namespace {
FxSystem* g_fx = nullptr;
}

FxSystem::FxSystem() = default;
FxSystem::~FxSystem() {
  if (g_fx == this) g_fx = nullptr;
}
FxSystem* FxSystem::Get() { return g_fx; }

void FxSystem::Boot(Engine&) { g_fx = this; }
void FxSystem::Shutdown() {
  particles_.clear();
  animations_.clear();
  if (g_fx == this) g_fx = nullptr;
}

void FxSystem::Add(ParticleSystem& p) {
  if (std::find(particles_.begin(), particles_.end(), &p) == particles_.end()) particles_.push_back(&p);
}
void FxSystem::Remove(ParticleSystem& p) { std::erase(particles_, &p); }
void FxSystem::Add(AnimationPlayer& a) {
  if (std::find(animations_.begin(), animations_.end(), &a) == animations_.end()) animations_.push_back(&a);
}
void FxSystem::Remove(AnimationPlayer& a) { std::erase(animations_, &a); }

void FxSystem::Tweens() {
  // Animation events call into components, which may destroy or disable players and systems.
  std::vector<Ref<AnimationPlayer>> players(animations_.begin(), animations_.end());
  // The active check is made when a player's turn comes, so one disabled by an earlier player's
  // event is passed over.
  for (const auto& r : players)
    if (AnimationPlayer* a = r.get(); a && a->isActiveAndEnabled())
      Guarded([&] { a->Advance(a->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); });
  // Copied only after the players have run, so systems their events added or removed are already
  // accounted for.
  std::vector<Ref<ParticleSystem>> systems(particles_.begin(), particles_.end());
  for (const auto& r : systems)
    if (ParticleSystem* p = r.get())
      Guarded([&] { p->Step(p->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); });
}

ENGINE_SUBSYSTEM(FxSystem, 410)

}  // namespace engine
