#include "framework/sound/sound_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"

namespace KivUtils::Sound {
namespace {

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
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.SoundManager", [] {
    Instance().reset();
    Mixer().reset();
    Created().RemoveAll();
  });
  return true;
}();

}  // namespace

// ---- AudibleSound ----

std::shared_ptr<AudibleSound> AudibleSound::Create(std::shared_ptr<SoundClip> clip, engine::SceneObject* target) {
  std::shared_ptr<AudibleSound> s(new AudibleSound());
  s->sound_ = std::move(clip);
  s->Construct(target);
  return s;
}

AudibleSound::~AudibleSound() { Unsubscribe(); }

void AudibleSound::Construct(engine::SceneObject* target) {
  updateVolume_ = true;
  target_ = engine::Ref<engine::SceneObject>(target);
  try {
    if (!target_) throw engine::ArgumentNullException("target");
    processor_ = engine::Ref<SoundManagerEventProccessor>(target_->GetComponent<SoundManagerEventProccessor>());
    Subscribe();
    if (!processor_) processor_ = engine::Ref<SoundManagerEventProccessor>(target_->AddComponent<SoundManagerEventProccessor>());
    if (!processor_) throw engine::InvalidOperationException("no processor");
    constructed_ = true;
    Play();
  } catch (const std::exception&) {
    engine::Log::Warning("Sound contruction failed!");
  }
}

engine::AudioSource* AudibleSound::source() const { return source_.get(); }

void AudibleSound::Subscribe() {
  if (volumeToken_ || !sound_ || !sound_->ParentLayer()) return;
  subscribedLayer_ = sound_->ParentLayer();
  if (!subscribedLayer_) return;
  std::weak_ptr<AudibleSound> weak = weak_from_this();
  volumeToken_ = subscribedLayer_->VolumeChangedEvent.Add([weak](float v) {
    if (auto self = weak.lock()) self->OnLayerVolume(v);
  });
}

void AudibleSound::Unsubscribe() {
  if (volumeToken_ && subscribedLayer_) subscribedLayer_->VolumeChangedEvent.Remove(volumeToken_);
  volumeToken_ = 0;
  subscribedLayer_.reset();
}

void AudibleSound::SetUpdateVolumeFromLayer(bool on) {
  updateVolume_ = on;
  if (on) Subscribe();
  else Unsubscribe();
}

void AudibleSound::OnLayerVolume(float volume) {
  if (engine::AudioSource* s = source()) {
    AudioAccess::SetVolume(*s, sound_->RelativeVolume() * volume);
    return;
  }
  auto keep = shared_from_this();
  Unsubscribe();
  if (SoundManager* m = SoundManager::current()) m->Unlisted(this);
}

void AudibleSound::Play() {
  if (!processor_ || !constructed_) {
    engine::Log::Warning("Dew to construcor failure sound cannot play!");
    return;
  }
  SoundManager::getInstance()->Listed(shared_from_this());
  if (!source()) {
    const std::shared_ptr<SoundLayer> layer = sound_->ParentLayer();
    const float volume = sound_->RelativeVolume() * (layer ? layer->Volume() : 1.0f);
    if (!target_) return;
    source_ = engine::Ref<engine::AudioSource>(AudioAccess::AddSource(*target_, sound_->Clip(), SoundManager::mixer(), volume));
  }
  if (engine::AudioSource* s = source()) AudioAccess::Play(*s);
  StartCompletion();
}

void AudibleSound::StartCompletion() {
  // One completion per play: a routine still waiting from an earlier play is replaced, not doubled.
  if (completionStarted_ && processor_) processor_->StopRoutine(completion_);
  if (!processor_) return;
  engine::AudioSource* s = source();
  const float remaining = std::max(0.0f, Length() - (s ? AudioAccess::Position(*s) : 0.0f));
  completion_ = processor_->StartRoutine(Completion(shared_from_this(), remaining));
  completionStarted_ = true;
}

// The routine holds the sound: a playing sound lives until it completes, is stopped (the routine is
// stopped with it) or its target goes (the routine goes with the processor), even when the manager
// that made it was discarded in between.
engine::Routine AudibleSound::Completion(std::shared_ptr<AudibleSound> self, float wait) {
  co_yield engine::wait::Seconds{wait};
  engine::AudioSource* s = self->source();
  if (s && AudioAccess::Loop(*s)) {
    // A looping sound never completes; it is kept while its source loops.
    for (s = self->source(); s && AudioAccess::Loop(*s) && AudioAccess::IsPlaying(*s); s = self->source())
      co_yield engine::wait::NextFrame{};
    co_return;
  }
  if (SoundManager* m = SoundManager::current()) m->Unlisted(self.get());
  self->SoundComplete.Raise(self.get());
}

void AudibleSound::Pause(bool removeFromPlaying) {
  engine::AudioSource* s = source();
  if (!s) return;
  AudioAccess::Pause(*s);
  if (removeFromPlaying)
    if (SoundManager* m = SoundManager::current()) m->Unlisted(this);
  if (completionStarted_ && processor_) processor_->StopRoutine(completion_);
}

void AudibleSound::Stop() {
  // Stopping the routine is harmless when its processor is already gone.
  if (completionStarted_ && processor_) processor_->StopRoutine(completion_);
  auto keep = shared_from_this();
  if (SoundManager* m = SoundManager::current()) m->Unlisted(this);
  if (engine::AudioSource* s = source()) AudioAccess::Stop(*s);
}

void AudibleSound::CleanUp() {
  if (engine::AudioSource* s = source()) AudioAccess::Destroy(*s);
  source_.reset();
}

bool AudibleSound::loop() const {
  engine::AudioSource* s = source();
  return s && AudioAccess::Loop(*s);
}

void AudibleSound::setLoop(bool on) {
  engine::AudioSource* s = source();
  if (!s) {
    engine::Log::Error("Cannot set loop, source does not yet exist. (Call play first)");
    return;
  }
  AudioAccess::SetLoop(*s, on);
}

float AudibleSound::ActualVolume() const {
  engine::AudioSource* s = source();
  return s ? AudioAccess::Volume(*s) : 0.0f;
}

void AudibleSound::SetActualVolume(float v) {
  if (engine::AudioSource* s = source()) AudioAccess::SetVolume(*s, v);
}

float AudibleSound::Position() const {
  engine::AudioSource* s = source();
  return s ? AudioAccess::Position(*s) : 0.0f;
}

void AudibleSound::SetPosition(float seconds) {
  seconds = std::min(seconds, Length());
  if (engine::AudioSource* s = source()) AudioAccess::SetPosition(*s, seconds);
  if (completionStarted_) StartCompletion();
}

bool AudibleSound::isPlaying() const {
  engine::AudioSource* s = source();
  return s && AudioAccess::IsPlaying(*s);
}

// ---- SoundPlaylist ----

SoundPlaylist::SoundPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds, engine::SceneObject* playOn)
    : sounds_(std::move(sounds)), playOn_(playOn) {
  if (playOn) processor_ = engine::Ref<SoundManagerEventProccessor>(SoundManager::getProcessor(*playOn));
}

SoundPlaylist::~SoundPlaylist() { Unhook(); }

float SoundPlaylist::totalLength() const {
  float total = 0;
  for (const auto& s : sounds_) total += s ? s->Length() : 0.0f;
  return total;
}

void SoundPlaylist::Unhook() {
  if (current_ && stepToken_) current_->SoundComplete.Remove(stepToken_);
  stepToken_ = 0;
}

void SoundPlaylist::Play() {
  currentSoundIndex_ = 0;
  isPlaying_ = true;
  PlayNext();
}

void SoundPlaylist::PlayNext() {
  isPlaying_ = true;
  Unhook();
  if (currentSoundIndex_ < 0 || currentSoundIndex_ >= static_cast<int>(sounds_.size())) return;
  current_ = SoundManager::getInstance()->Play(sounds_[static_cast<size_t>(currentSoundIndex_)], playOn_.get(), false);
  if (!current_) return;
  std::weak_ptr<SoundPlaylist> weak = weak_from_this();
  stepToken_ = current_->SoundComplete.Add([weak](AudibleSound* s) {
    if (auto self = weak.lock()) self->OnStep(s);
  });
}

void SoundPlaylist::OnStep(AudibleSound*) {
  if (!isPlaying_) return;
  auto keep = shared_from_this();
  if (currentSoundIndex_ + 1 < static_cast<int>(sounds_.size())) {
    ++currentSoundIndex_;
    PlayNext();
    PlaylistJump.Raise(this);
  } else {
    isPlaying_ = false;
    PlaylistComplete.Raise(this);
  }
}

void SoundPlaylist::stopAndGoto(int i) {
  if (i >= static_cast<int>(sounds_.size()))
    throw engine::ArgumentOutOfRangeException(
        "", "Index " + std::to_string(i) + " is out of range. Max index is: " + std::to_string(static_cast<int>(sounds_.size()) - 1));
  StopCurrent();
  currentSoundIndex_ = i;
  PlayNext();
  PlaylistJump.Raise(this);
}

void SoundPlaylist::StopCurrent() {
  isPlaying_ = false;
  if (current_) current_->Stop();
}

void SoundPlaylist::Stop() {
  isPlaying_ = false;
  if (current_) {
    Unhook();
    current_->Stop();
  }
}

void SoundPlaylist::PausePlaylist(bool pauseCurrent) {
  if (pauseCurrent && current_) current_->Pause(false);
  isPlaying_ = false;
}

void SoundPlaylist::UnPausePlayList(bool unPauseCurrentSound) {
  isPlaying_ = true;
  if (unPauseCurrentSound && current_) current_->Play();
}

// ---- SoundManager ----

SoundManager::SoundManager() {
  addLayer(BACKGROUND);
  addLayer(VOICE);
  defaultLayer_ = addLayer(SFX);
}

SoundManager* SoundManager::current() { return Instance().get(); }

SoundManager* SoundManager::getInstance() {
  bool isNew = false;
  if (!Instance()) {
    Instance().reset(new SoundManager());
    isNew = true;
  }
  SoundManager* m = Instance().get();
  if (!m->defaultPlayer_) m->defaultPlayer_ = engine::Ref<engine::SceneObject>(engine::SceneObject::Create("DEFAULT_SOUND_PLAYER"));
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
  return addSound(std::move(clip), getLayerByName(layerName));
}

std::shared_ptr<SoundClip> SoundManager::addSound(std::shared_ptr<engine::AudioClip> clip, const std::shared_ptr<SoundLayer>& layer) {
  auto sound = std::make_shared<SoundClip>(std::move(clip));
  if (!layer) throw engine::ArgumentNullException("layer");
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
  for (const auto& c : clips) out.push_back(addSound(c, layer));
  return out;
}

std::shared_ptr<AudibleSound> SoundManager::Play(const std::shared_ptr<SoundClip>& sound) {
  return Play(sound, defaultPlayerObject(), false);
}

std::shared_ptr<AudibleSound> SoundManager::Play(const std::shared_ptr<SoundClip>& sound, engine::SceneObject* playOn,
                                                 bool tryToReUse) {
  if (!sound || !playOn || !playOn->alive()) {
    engine::Log::Warning("Invalid parameters:" + (sound ? sound->ToString() : std::string()) + "," +
                         (playOn && playOn->alive() ? playOn->name() : std::string()));
    return nullptr;
  }
  if (static_cast<int>(persistent_.size()) >= MaxAudioSourceThershold) CleanUp();
  const std::shared_ptr<SoundLayer> layer = sound->ParentLayer();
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
    persistent_.push_back(result);
  }
  Listed(result);
  return result;
}

engine::Routine SoundManager::PlayWithDelay(std::shared_ptr<SoundClip> sound, engine::SceneObject* playOn, float delay) {
  engine::Ref<engine::SceneObject> target(playOn);
  co_yield engine::wait::Seconds{delay};
  getInstance()->Play(sound, target.get(), false);
}

engine::Routine SoundManager::PlayWithDelay(std::shared_ptr<SoundClip> sound, float delay) {
  co_yield engine::wait::Seconds{delay};
  SoundManager* m = getInstance();
  m->Play(sound, m->defaultPlayerObject(), false);
}

std::shared_ptr<SoundPlaylist> SoundManager::createPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds) {
  return createPlaylist(std::move(sounds), defaultPlayerObject());
}

std::shared_ptr<SoundPlaylist> SoundManager::createPlaylist(std::vector<std::shared_ptr<SoundClip>> sounds,
                                                            engine::SceneObject* playOn) {
  return std::make_shared<SoundPlaylist>(std::move(sounds), playOn ? playOn : defaultPlayerObject());
}

std::vector<std::shared_ptr<AudibleSound>> SoundManager::getAudibleSoundByName(const std::string& name) const {
  std::vector<std::shared_ptr<AudibleSound>> out;
  for (const auto& s : playing_)
    if (s->Name() == name) out.push_back(s);
  return out;
}

std::vector<std::shared_ptr<AudibleSound>> SoundManager::getAudibleSoundsByLayer(const std::shared_ptr<SoundLayer>& layer) const {
  return layer ? getAudibleSoundsByLayer(layer->Name()) : std::vector<std::shared_ptr<AudibleSound>>{};
}

std::vector<std::shared_ptr<AudibleSound>> SoundManager::getAudibleSoundsByLayer(const std::string& layerName) const {
  std::vector<std::shared_ptr<AudibleSound>> out;
  for (const auto& s : playing_)
    if (s->Sound()->ParentLayer() && s->Sound()->ParentLayer()->Name() == layerName) out.push_back(s);
  return out;
}

void SoundManager::StopAll() {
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
  if (std::find(playing_.begin(), playing_.end(), s) == playing_.end()) playing_.push_back(s);
}

void SoundManager::Unlisted(const AudibleSound* s) {
  std::erase_if(playing_, [s](const std::shared_ptr<AudibleSound>& p) { return p.get() == s; });
}

void SoundManagerEventProccessor::OnDestroy() { SoundManager::reset(); }

}  // namespace KivUtils::Sound
