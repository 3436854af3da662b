/*
 * Start launches the initialisation and Update polls its state each frame until it leaves
 * Initializing. The dispatched flag keeps the report to a single one, whichever of the two paths
 * raises it.
 */
#include "product/startup/services_init.h"

#include "engine/core/application.h"
#include "engine/core/log.h"

void ServicesInit::Start() {
  try {
    engine::OnlineServices::InitializeAsync();
    started_ = true;
  } catch (const std::exception& e) {
    // Start-up goes on without the services: the failure is logged and reported once.
    engine::Log::Exception(e);
    // Set before raising, so handlers already see it.
    dispatched = true;
    initComplete_.Raise(false);
  }
}

void ServicesInit::Update() {
  if (!started_ || dispatched) return;
  const auto state = engine::OnlineServices::state();
  if (state == engine::OnlineServices::State::Initializing) return;
  dispatched = true;
  initComplete_.Raise(state == engine::OnlineServices::State::Initialized);
}

void AndroidInit::DisableAnalytcs() { engine::Analytics::SetCollectionEnabled(false); }
