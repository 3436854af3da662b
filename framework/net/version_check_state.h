#pragma once
// Outcome of asking the product's server whether this client is the newest version.
#include "engine/core/registry.h"

namespace KivUtils::Net {
enum class VersionCheckState { NOT_CHECKED = 0, CHECKING = 1, ERROR = 2, OK = 3, NEWER_ON_SERVER = 4 };
}

ENGINE_ENUM(KivUtils::Net::VersionCheckState, {"NOT_CHECKED", KivUtils::Net::VersionCheckState::NOT_CHECKED},
            {"CHECKING", KivUtils::Net::VersionCheckState::CHECKING}, {"ERROR", KivUtils::Net::VersionCheckState::ERROR},
            {"OK", KivUtils::Net::VersionCheckState::OK},
            {"NEWER_ON_SERVER", KivUtils::Net::VersionCheckState::NEWER_ON_SERVER})
