/*
 * Forwards the sound classes' requests to the engine's audio clip and source, one engine call each
 * in most cases. AddSource is where a source begins: it puts the component on the target object
 * and sets it up, after which the other calls take that source by reference and Destroy ends it.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

std::string AudioAccess::ClipName(const engine::AudioClip& clip) { return clip.name; }
float AudioAccess::ClipLength(const engine::AudioClip& clip) { return clip.length(); }

// Sets clip, output and volume but does not start the source; that takes a separate Play. The
// result is null when the component could not be added, so check it before use.
engine::AudioSource* AudioAccess::AddSource(engine::SceneObject& target, const std::shared_ptr<engine::AudioClip>& clip,
                                            const std::shared_ptr<engine::AudioMixerGroup>& mixer, float volume) {
  auto* s = target.AddComponent<engine::AudioSource>();
  if (!s) return nullptr;
  s->SetClip(clip);
  // Without a mixer group the source's output is left as the engine made it.
  if (mixer) s->SetOutputAudioMixerGroup(mixer);
  s->SetVolume(volume);
  return s;
}

// A paused source goes on from where it stopped; otherwise it plays from its position.
void AudioAccess::Play(engine::AudioSource& s) {
  if (s.isPaused()) s.UnPause();
  else s.Play();
}
void AudioAccess::Pause(engine::AudioSource& s) { s.Pause(); }
void AudioAccess::Stop(engine::AudioSource& s) { s.Stop(); }
bool AudioAccess::IsPlaying(const engine::AudioSource& s) { return s.isPlaying(); }
bool AudioAccess::Loop(const engine::AudioSource& s) { return s.loop(); }
void AudioAccess::SetLoop(engine::AudioSource& s, bool on) { s.SetLoop(on); }
float AudioAccess::Volume(const engine::AudioSource& s) { return s.volume(); }
void AudioAccess::SetVolume(engine::AudioSource& s, float v) { s.SetVolume(v); }
float AudioAccess::Position(const engine::AudioSource& s) { return s.time(); }
void AudioAccess::SetPosition(engine::AudioSource& s, float seconds) { s.SetTime(seconds); }
void AudioAccess::Destroy(engine::AudioSource& s) { engine::Destroy(&s); }

}  // namespace KivUtils::Sound
