/*
 * Drops the current sound manager whenever one of these components is destroyed.
 */
#include "framework/sound/sound_manager_event_proccessor.h"

#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

void SoundManagerEventProccessor::OnDestroy() { SoundManager::reset(); }

}  // namespace KivUtils::Sound
