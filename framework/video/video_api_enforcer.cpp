/*
 * Maps the stored AndroidVideoAPI setting to one of two decoding back ends and sets it on the
 * given player, which keeps its current one when no settings exist.
 */
#include "framework/video/video_api_enforcer.h"

#include "engine/core/exceptions.h"
#include "engine/video/video_player.h"
#include "framework/data/i_settings.h"
#include "framework/data/settings_factory.h"

namespace KivUtils::Video {

void VideoAPIEnforcer::EnforceAPI(engine::VideoPlayer* player) {
  if (!player) return;
  auto* settings = Data::SettingsFactory::Settings();
  if (!settings) return;
  switch (settings->AndroidVideoAPI()) {
    case Data::AndroidVideoAPI::MEDIA_PLAYER: player->SetBackend(engine::VideoBackend::MediaPlayer); break;
    case Data::AndroidVideoAPI::EXO_PLAYER: player->SetBackend(engine::VideoBackend::ExoPlayer); break;
    // Thrown before SetBackend is reached, so the player's back end is untouched.
    default: throw engine::ArgumentException("Invalid AndroidVideoAPI");
  }
}

}  // namespace KivUtils::Video
