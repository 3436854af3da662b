/*
 * Sums playing voices into one interleaved stereo block and measures levels on the way. Voices
 * without a group add straight into the block, the others into a bus for their group; each bus is
 * then scaled by its group's volume and added, and the master volume comes last. Mix holds the
 * mixer's lock while it reads voices, so changes made through With land between blocks. Group and
 * stream locks are taken inside the mixer's lock, never the other way round.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Create(std::string name) {
  auto g = std::make_shared<AudioMixerGroup>();
  // Set before the group is shared, which is why name() can read it without the lock.
  g->name_ = std::move(name);
  return g;
}
float AudioMixerGroup::volume() const {
  std::lock_guard g(m_);
  return volume_;
}
void AudioMixerGroup::SetVolume(float v) {
  std::lock_guard g(m_);
  volume_ = std::clamp(v, 0.0f, 1.0f);
}
AudioLevels AudioMixerGroup::levels() const {
  std::lock_guard g(m_);
  return levels_;
}

namespace audio {

void StreamBuffer::Push(const float* stereo, int frames) {
  std::lock_guard g(m_);
  data_.insert(data_.end(), stereo, stereo + static_cast<std::ptrdiff_t>(frames) * 2);
}
int StreamBuffer::Read(float* out, int frames) {
  std::lock_guard g(m_);
  // Asked for 512 frames with 300 waiting, this takes 300 and leaves the rest of out untouched, so
  // the caller must use only the returned count.
  const int n = std::min<int>(frames, static_cast<int>(data_.size() / 2));
  std::copy_n(data_.begin(), n * 2, out);
  data_.erase(data_.begin(), data_.begin() + n * 2);
  consumed_ += n;
  return n;
}
void StreamBuffer::Clear() {
  std::lock_guard g(m_);
  data_.clear();
  consumed_ = 0;
}
int StreamBuffer::available() const {
  std::lock_guard g(m_);
  return static_cast<int>(data_.size() / 2);
}
std::int64_t StreamBuffer::consumed() const {
  std::lock_guard g(m_);
  return consumed_;
}

}  // namespace audio

namespace {

AudioLevels Measure(const float* s, std::size_t n) {
  AudioLevels l;
  // An empty block reads as zero levels; going on would divide by zero.
  if (n == 0) return l;
  double sum = 0;
  float peak = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float a = std::fabs(s[i]);
    peak = std::max(peak, a);
    sum += static_cast<double>(s[i]) * s[i];
  }
  l.peak = peak;
  l.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
  return l;
}

}  // namespace

std::shared_ptr<audio::Voice> AudioMixer::AddVoice() {
  auto v = std::make_shared<audio::Voice>();
  std::lock_guard g(m_);
  voices_.push_back(v);
  return v;
}

void AudioMixer::RemoveVoice(const std::shared_ptr<audio::Voice>& v) {
  std::lock_guard g(m_);
  auto it = std::find(voices_.begin(), voices_.end(), v);
  if (it == voices_.end()) return;
  // Swap-remove: the order of voices does not matter to the sum.
  *it = std::move(voices_.back());
  voices_.pop_back();
  v->state = audio::Voice::State::Stopped;
  v->levels = {};
}

void AudioMixer::MixVoice(audio::Voice& v, float* out, int frames) {
  // Added straight into the target, measuring the voice's own part on the way.
  const float gain = v.mute ? 0.0f : v.volume;
  float peak = 0;
  float sum = 0;
  if (v.clip) {
    const auto& data = v.clip->data();
    const int ch = v.clip->channels();
    const std::int64_t total = v.clip->samples();
    const float scale = gain / 32768.0f;
    int i = 0;
    while (i < frames && v.state == audio::Voice::State::Playing) {
      // Reached when the position was set to the clip's end, or the clip is empty. An empty clip
      // stops even with loop on, as wrapping it would never fill the block.
      if (v.frame >= total) {
        if (v.loop && total > 0) {
          v.frame = 0;
        } else {
          // The end of a clip: stopped, back at the start.
          v.state = audio::Voice::State::Stopped;
          v.frame = 0;
          break;
        }
      }
      // Takes the run up to the nearer of the block's and the clip's end. A looping clip of 100
      // frames at frame 90 fills a 64-frame block with 10 frames, wraps to 0 and takes 54 more;
      // without loop it stops after the 10.
      const int n = static_cast<int>(std::min<std::int64_t>(frames - i, total - v.frame));
      const std::int16_t* src = data.data() + v.frame * ch;
      float* dst = out + static_cast<std::ptrdiff_t>(i) * 2;
      if (ch == 1) {
        for (int k = 0; k < n; ++k) {
          const float x = src[k] * scale;
          dst[2 * k] += x;
          dst[2 * k + 1] += x;
          peak = std::max(peak, std::fabs(x));
          // A mono sample goes to both channels and so counts twice: 16384 at full gain gives x =
          // 0.5 and adds 0.5.
          sum += 2 * x * x;
        }
      } else {
        for (int k = 0; k < 2 * n; ++k) {
          const float x = src[k] * scale;
          dst[k] += x;
          peak = std::max(peak, std::fabs(x));
          sum += x * x;
        }
      }
      v.frame += n;
      i += n;
      if (v.frame >= total) {
        // Wrapped or over: either way the position reads 0 from here on.
        v.frame = 0;
        if (!v.loop) v.state = audio::Voice::State::Stopped;
      }
    }
  } else if (v.stream) {
    scratch_.resize(static_cast<std::size_t>(frames) * 2);
    const int got = v.stream->Read(scratch_.data(), frames);
    for (int k = 0; k < 2 * got; ++k) {
      const float x = scratch_[k] * gain;
      out[k] += x;
      peak = std::max(peak, std::fabs(x));
      sum += x * x;
    }
    // A stream that runs short stays Playing and counts only the frames it got, so it picks up
    // when more are pushed.
    v.frame += got;
  }
  v.levels.peak = peak;
  // The mean is over the whole block, so silence after a clip's end counts: 16 of 64 frames at 0.5
  // give sqrt(8 / 128) = 0.25.
  v.levels.rms = frames > 0 ? std::sqrt(sum / static_cast<float>(frames * 2)) : 0.0f;
}

void AudioMixer::Mix(float* out, int frames) {
  const std::size_t n = static_cast<std::size_t>(std::max(0, frames)) * 2;
  std::fill_n(out, n, 0.0f);
  std::lock_guard g(m_);
  // Slots are freed but keep their buffers for reuse. The raw group pointers hold only within this
  // block, while the voices' shared pointers keep the groups alive under the lock.
  for (auto& b : buses_) b.group = nullptr;
  // A group nothing plays into this block reads silent.
  for (auto& vp : voices_)
    if (vp->group) {
      std::lock_guard gg(vp->group->m_);
      vp->group->levels_ = {};
    }
  for (auto& vp : voices_) {
    audio::Voice& v = *vp;
    if (v.state != audio::Voice::State::Playing) {
      v.levels = {};
      continue;
    }
    float* target = out;
    if (v.group) {
      AudioMixerGroup* grp = v.group.get();
      auto it = std::find_if(buses_.begin(), buses_.end(), [&](const GroupBus& b) { return b.group == grp; });
      if (it == buses_.end()) {
        it = std::find_if(buses_.begin(), buses_.end(), [](const GroupBus& b) { return b.group == nullptr; });
        if (it == buses_.end()) {
          buses_.push_back({});
          it = buses_.end() - 1;
        }
        it->group = grp;
        it->buffer.assign(n, 0.0f);
      }
      target = it->buffer.data();
    }
    MixVoice(v, target, frames);
  }
  for (auto& b : buses_) {
    if (!b.group) continue;
    const AudioLevels l = Measure(b.buffer.data(), n);
    float vol;
    {
      std::lock_guard gg(b.group->m_);
      b.group->levels_ = l;
      // Copied so the loop below runs without the group's lock and uses one volume for the whole
      // block.
      vol = b.group->volume_;
    }
    for (std::size_t k = 0; k < n; ++k) out[k] += b.buffer[k] * vol;
  }
  if (masterVolume_ != 1.0f)
    for (std::size_t k = 0; k < n; ++k) out[k] *= masterVolume_;
  // Nothing is clipped here, so loud voices can push the peak above 1.
  master_ = Measure(out, n);
}

AudioLevels AudioMixer::masterLevels() const {
  std::lock_guard g(m_);
  return master_;
}
int AudioMixer::voiceCount() const {
  std::lock_guard g(m_);
  return static_cast<int>(voices_.size());
}
int AudioMixer::playingCount() const {
  std::lock_guard g(m_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const auto& v) { return v->state == audio::Voice::State::Playing; }));
}
float AudioMixer::masterVolume() const {
  std::lock_guard g(m_);
  return masterVolume_;
}
void AudioMixer::SetMasterVolume(float v) {
  std::lock_guard g(m_);
  masterVolume_ = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace engine
