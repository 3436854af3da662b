/*
 * Holds the one current sound manager, its layers and the sounds it has started. A clip must be
 * registered on one of the current manager's layers before Play accepts it; Play then reuses an
 * idle sound or creates one. Two lists track the results: persistent_ keeps sounds until CleanUp
 * releases them, while playing_ serves StopAll and the lookups. The mixer and the creation event
 * live outside the instance, so they carry over when reset discards a manager.
 */
#include "framework/sound/sound_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"

namespace KivUtils::Sound {
namespace {

// This and the two functions below use local statics, which are built on first use, so code
// running during static initialization can already call them.
std::unique_ptr<SoundManager>& Instance() {
  static std::unique_ptr<SoundManager> instance;
  return instance;
}
std::shared_ptr<engine::AudioMixerGroup>& Mixer() {
  static std::shared_ptr<engine::AudioMixerGroup> mixer;
  return mixer;
}
SoundManager::SoundManagerCreated& Created() {
  static SoundManager::SoundManagerCreated e;
  return e;
}
// Unlike SoundManager::reset, the registered callback also drops the mixer and the creation
// listeners.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.SoundManager", [] {
    Instance().reset();
    Mixer().reset();
    Created().RemoveAll();
  });
  return true;
}();

}  // namespace


// Must not reach getInstance, directly or through addLayer: the instance pointer is still empty
// while this runs, so that would construct another manager.
SoundManager::SoundManager() {
  addLayer(BACKGROUND);
  addLayer(VOICE);
  defaultLayer_ = addLayer(SFX);
}

// Returns null when there is no manager, where getInstance would create one.
SoundManager* SoundManager::current() { return Instance().get(); }

SoundManager* SoundManager::getInstance() {
  bool isNew = false;
  if (!Instance()) {
    Instance().reset(new SoundManager());
    isNew = true;
  }
  SoundManager* m = Instance().get();
  // Checked on every call, not just at creation, so an empty player reference is filled again
  // before the manager is handed out.
  if (!m->defaultPlayer_) m->defaultPlayer_ = engine::Ref<engine::SceneObject>(engine::SceneObject::Create("DEFAULT_SOUND_PLAYER"));
  // Raised last, when the instance is stored and the default player exists. A listener can
  // therefore call getInstance and get this same manager.
  if (isNew && !Created().empty()) Created().Raise(m);
  return m;
}

void SoundManager::reset() {
  // Released after the pointer is cleared: the sounds it holds may look for the current manager.
  std::unique_ptr<SoundManager> old = std::move(Instance());
}

void SoundManager::setMixer(std::shared_ptr<engine::AudioMixerGroup> mixer) { Mixer() = std::move(mixer); }
const std::shared_ptr<engine::AudioMixerGroup>& SoundManager::mixer() { return Mixer(); }
SoundManager::SoundManagerCreated& SoundManager::OnSoundManagerCreated() { return Created(); }

std::shared_ptr<SoundLayer> SoundManager::addLayer(const std::string& name) { return addLayer(std::make_shared<SoundLayer>(name)); }

std::shared_ptr<SoundLayer> SoundManager::addLayer(std::shared_ptr<SoundLayer> layer) {
  // Lookups by name return the first match, so a second layer with the same name could never be
  // found.
  for (const auto& l : layers_)
    if (l->Name() == layer->Name())
      throw engine::ArgumentException("Layer names should be unique, layer with name " + layer->Name() + " already exists.");
  layers_.push_back(layer);
  return layer;
}

std::shared_ptr<SoundLayer> SoundManager::getLayerByName(const std::string& name) const {
  for (const auto& l : layers_)
    if (l->Name() == name) return l;
  return nullptr;
}

std::shared_ptr<SoundClip> SoundManager::addSound(std::shared_ptr<engine::AudioClip> clip) { return addSound(std::move(clip), defaultLayer_); }

std::shared_ptr<SoundClip> SoundManager::addSound(std::shared_ptr<engine::AudioClip> clip, const std::string& layerName) {
  // An unknown layer name gives a null layer here, which the overload below turns into an
  // exception.
  return addSound(std::move(clip), getLayerByName(layerName));
}

std::shared_ptr<SoundClip> SoundManager::addSound(std::shared_ptr<engine::AudioClip> clip, const std::shared_ptr<SoundLayer>& layer) {
  auto sound = std::make_shared<SoundClip>(std::move(clip));
  if (!layer) throw engine::ArgumentNullException("layer");
  // The layer sets itself as the clip's parent, which Play later requires.
  layer->addSound(sound);
  return sound;
}

std::vector<std::shared_ptr<SoundClip>> SoundManager::addSounds(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
  return addSounds(clips, defaultLayer_);
}
std::vector<std::shared_ptr<SoundClip>> SoundManager::addSounds(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                                                const std::string& layerName) {
  return addSounds(clips, getLayerByName(layerName));
}
std::vector<std::shared_ptr<SoundClip>> SoundManager::addSounds(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                                                const std::shared_ptr<SoundLayer>& layer) {
  std::vector<std::shared_ptr<SoundClip>> out;
  // A null layer throws at the first clip; an empty clip list returns an empty result without
  // looking at the layer.
  for (const auto& c : clips) out.push_back(addSound(c, layer));
  return out;
}

std::shared_ptr<AudibleSound> SoundManager::Play(const std::shared_ptr<SoundClip>& sound) {
  return Play(sound, defaultPlayerObject(), false);
}

// Refuses with a warning and null in three cases: bad arguments, a clip that never had a layer,
// and a layer outside the current manager. Callers have to handle the null.
std::shared_ptr<AudibleSound> SoundManager::Play(const std::shared_ptr<SoundClip>& sound, engine::SceneObject* playOn,
                                                 bool tryToReUse) {
  if (!sound || !playOn || !playOn->alive()) {
    engine::Log::Warning("Invalid parameters:" + (sound ? sound->ToString() : std::string()) + "," +
                         (playOn && playOn->alive() ? playOn->name() : std::string()));
    return nullptr;
  }
  // Makes room before another source may be added. Sounds still playing are kept, so the list can
  // grow past the threshold.
  if (static_cast<int>(persistent_.size()) >= MaxAudioSourceThershold) CleanUp();
  const std::shared_ptr<SoundLayer> layer = sound->ParentLayer();
  // layerGone separates a clip that was never registered from one whose layer went away with its
  // manager; the second case falls through to the next check and its own message.
  if (!layer && !sound->layerGone()) {
    engine::Log::Warning("Cannot play " + sound->Name() + " because it's not on a layer!");
    return nullptr;
  }
  if (!layer || !layer->isActive()) {
    engine::Log::Warning("Cannot play " + sound->Name() + " because its layer is not managed by SoundManager, returning null.");
    return nullptr;
  }
  std::shared_ptr<AudibleSound> result;
  if (tryToReUse) {
    // Searches from the newest entry back, so the most recently created idle sound of this clip is
    // taken. It stays on the object it was created for.
    for (auto it = persistent_.rbegin(); it != persistent_.rend(); ++it)
      if ((*it)->Sound() == sound && !(*it)->isPlaying()) {
        result = *it;
        break;
      }
  }
  if (result) {
    result->Play();
  } else {
    result = AudibleSound::Create(sound, playOn);
    // A reused sound is already in this list, so only a new one is added.
    persistent_.push_back(result);
  }
  Listed(result);
  return result;
}

engine::Routine SoundManager::PlayWithDelay(std::shared_ptr<SoundClip> sound, engine::SceneObject* playOn, float delay) {
  engine::Ref<engine::SceneObject> target(playOn);
  // Nothing is checked until the wait is over. Play then tests the target, so one that is null or
  // no longer alive ends in a warning.
  co_yield engine::wait::Seconds{delay};
  getInstance()->Play(sound, target.get(), false);
}

engine::Routine SoundManager::PlayWithDelay(std::shared_ptr<SoundClip> sound, float delay) {
  co_yield engine::wait::Seconds{delay};
  // The manager is looked up after the wait because it may have been replaced meanwhile; a clip
  // from the old manager's layer is then refused by Play.
  SoundManager* m = getInstance();
  m->Play(sound, m->defaultPlayerObject(), false);
}

std::shared_ptr<SoundPlaylist> SoundManager::createPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds) {
  return createPlaylist(std::move(sounds), defaultPlayerObject());
}

std::shared_ptr<SoundPlaylist> SoundManager::createPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds,
                                                            engine::SceneObject* playOn) {
  // A null object means the default player.
  return std::make_shared<SoundPlaylist>(std::move(sounds), playOn ? playOn : defaultPlayerObject());
}

std::vector<std::shared_ptr<AudibleSound>> SoundManager::getAudibleSoundByName(const std::string& name) const {
  std::vector<std::shared_ptr<AudibleSound>> out;
  for (const auto& s : playing_)
    if (s->Name() == name) out.push_back(s);
  return out;
}

std::vector<std::shared_ptr<AudibleSound>> SoundManager::getAudibleSoundsByLayer(const std::shared_ptr<SoundLayer>& layer) const {
  // Matches by the layer's name, not its identity, and a null layer gives an empty list.
  return layer ? getAudibleSoundsByLayer(layer->Name()) : std::vector<std::shared_ptr<AudibleSound>>{};
}

std::vector<std::shared_ptr<AudibleSound>> SoundManager::getAudibleSoundsByLayer(const std::string& layerName) const {
  std::vector<std::shared_ptr<AudibleSound>> out;
  for (const auto& s : playing_)
    if (s->Sound()->ParentLayer() && s->Sound()->ParentLayer()->Name() == layerName) out.push_back(s);
  return out;
}

void SoundManager::StopAll() {
  // The copy keeps the loop valid, and the sounds alive, if stopping one takes it out of playing_.
  const auto copy = playing_;
  for (const auto& s : copy) s->Stop();
}

bool SoundManager::IsPlaying(const std::shared_ptr<SoundClip>& soundClip) const {
  const auto copy = playing_;
  for (const auto& s : copy)
    if (s->Sound() == soundClip && s->isPlaying()) return true;
  return false;
}

void SoundManager::CleanUp() {
  // Iterates over a copy because the loop erases from persistent_. With five sounds of which two
  // are playing, three are released and two remain.
  const auto copy = persistent_;
  for (const auto& s : copy) {
    if (s->isPlaying()) continue;
    s->CleanUp();
    std::erase(persistent_, s);
  }
}

SoundManagerEventProccessor* SoundManager::getProcessor(engine::SceneObject& target) {
  return target.GetOrAddComponent<SoundManagerEventProccessor>();
}

void SoundManager::Listed(const std::shared_ptr<AudibleSound>& s) {
  // A reused sound may still be listed; a second entry would make the lookups return it twice.
  if (std::find(playing_.begin(), playing_.end(), s) == playing_.end()) playing_.push_back(s);
}

// Leaves persistent_ alone, so a sound taken off this list can still be reused until CleanUp
// releases it.
void SoundManager::Unlisted(const AudibleSound* s) {
  std::erase_if(playing_, [s](const std::shared_ptr<AudibleSound>& p) { return p.get() == s; });
}

}  // namespace KivUtils::Sound
