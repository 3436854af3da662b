/*
 * Defines the states of a version check, makes the same type available in a second namespace and
 * registers its names with the engine.
 */
#pragma once
// Outcome of asking the product's server whether this client is the newest version.
#include "engine/core/registry.h"

namespace KivUtils::Interface::Standalone {
enum class VersionCheckState { NOT_CHECKED = 0, CHECKING = 1, ERROR = 2, OK = 3, NEWER_ON_SERVER = 4 };
}

namespace KivUtils::Net {
using Interface::Standalone::VersionCheckState;
}

// The list is kept by hand, so a new state needs an entry here too.
ENGINE_ENUM(KivUtils::Interface::Standalone::VersionCheckState,
            {"NOT_CHECKED", KivUtils::Interface::Standalone::VersionCheckState::NOT_CHECKED},
            {"CHECKING", KivUtils::Interface::Standalone::VersionCheckState::CHECKING},
            {"ERROR", KivUtils::Interface::Standalone::VersionCheckState::ERROR},
            {"OK", KivUtils::Interface::Standalone::VersionCheckState::OK},
            {"NEWER_ON_SERVER", KivUtils::Interface::Standalone::VersionCheckState::NEWER_ON_SERVER})
