#pragma once
// A screen's spoken guidance: says the screen's line on the "VOICE" layer once the child can act there
// (no scene change running, pointer processing on), and again after idleSeconds without a tap or key,
// at most `repeats` times in a row. A tap stops the line (the child is acting, and a pressed button may
// say its own name) and starts the count of repeats over; a tap before the first line makes it
// unneeded. Idle time counts only while nothing speaks on "VOICE", so a conclusion, a question or a
// song is never talked over by a reminder.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/registry.h"
#include "framework/sound/audible_sound.h"

namespace KivUtils::Sound {

class ScreenGuide : public engine::Component {
 public:
  // The line; its name is the clip's name on "VOICE".
  std::shared_ptr<engine::AudioClip> line;
  float idleSeconds = 20;
  int repeats = 2;
  // The first line waits until nothing else speaks on "VOICE" (a closing scene's conclusion); off for
  // a screen whose own voice starts with it and runs long (a song), where the line is short and said at once.
  bool afterOtherVoices = true;
  // While the line speaks, what else plays on "VOICE" plays at this share of its volume (a loud song
  // under the line); 1 leaves it as it is.
  float duckOthers = 1;

  void Update() override;
  void OnDestroy() override;

  // How often the line has been started on this screen, the arrival included.
  int timesSaid() const { return timesSaid_; }
  // Reminders said since the last tap.
  int repeatsSinceTap() const { return repeatsSinceTap_; }
  float idleTime() const { return idle_; }
  bool speaking() const;

  static void Describe(engine::Fields<ScreenGuide>& f);

 private:
  void Say();
  // Something other than the line plays on "VOICE".
  bool OthersSpeaking() const;
  void Duck();
  // Gives the ducked sounds their volume back, unless someone set another one meanwhile (a slider).
  void Unduck();

  struct Ducked {
    std::weak_ptr<AudibleSound> sound;
    float volume, ducked;
  };
  std::vector<Ducked> ducked_;

  std::shared_ptr<AudibleSound> saying_;
  bool arrived_ = false;
  int timesSaid_ = 0;
  int repeatsSinceTap_ = 0;
  float idle_ = 0;
};
ENGINE_COMPONENT(ScreenGuide, engine::Component)

}  // namespace KivUtils::Sound
