#pragma once
// Plays one game of the product as a child would, through injected pointer and key events only: it taps
// the game's button when the main menu stands, the medium size when a chapter's difficulty choice comes
// first, lets the opening speak (or taps its skip button), follows
// the game's NextAutoPlayStep, and, when asked, makes one wrong choice (WrongAutoPlayStep) first at every
// question; it stops once the closing scene speaks the game's conclusion (after tapping "Continuă" when
// asked). It knows only what a child could know: the question asked, through the game's readable state,
// and where the pictures stand on screen. It never calls into a game to win.
//
// One player at a time lives on its own object that survives scene loads; it acts in its Update, one
// press or release a frame, so it runs the same under the test harness (which steps the frames) and in
// the app's window. A game that does not reach its closing scene within the frame bound fails, and the
// failure names the game, the frame, the last question and what the game last waited for.
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/input/key_code.h"

class CustomMainGameScript;

class AutoPlayer : public engine::Component {
 public:
  struct Options {
    // A wrong choice first at every question that offers one.
    bool wrongFirst = false;
    // Unscaled seconds before each tap, so that a person watching sees it coming; 0 in tests.
    float thinkSeconds = 0;
    // Shows a ring for a moment where each tap lands (for a person watching; the ring takes no taps).
    bool showTaps = false;
    // Frames from the start to the closing scene's conclusion, at most.
    int maxFrames = 30000;
    // Tap the opening's skip button (else the opening speaks to its end and starts the game itself).
    bool skipIntro = true;
    // Once the conclusion is heard: tap "Continuă" and stop when the next scene stands.
    bool continueAfter = false;
    // Wait until the conclusion has been spoken to its end before stopping.
    bool hearConclusionToEnd = false;
    // Ends the run (Application::Quit) once the player is done or has failed.
    bool quitWhenOver = false;
    // Seeds the engine's random source when the player starts.
    std::optional<std::uint32_t> seed;
  };
  enum class State { Playing, Done, Failed };
  struct Report {
    std::string game;
    // Frames from the start to the end (or the failure).
    int frames = 0;
    // Questions seen (different AutoPlayQuestion texts), and those that offered no wrong choice.
    int questions = 0;
    int questionsWithoutWrongChoice = 0;
    // Wrong choices the game took (wrongChoices() of the game, over every run of its scene).
    int wrongChoicesTaken = 0;
    int taps = 0;
    int keys = 0;
    // The closing scene spoke the game's conclusion ("c" + X + "o" + Y on "VOICE").
    bool conclusionHeard = false;
    // Error, assertion and exception messages logged while playing.
    std::vector<std::string> errors;
    std::string lastQuestion;
    std::string lastStep;
    std::string failure;
  };

  // Starts playing `game` ("cap2game3") on a new persistent object, from wherever the product stands:
  // the main menu, a chapter's page after its game element was played (the player waits for the game's
  // scene), the difficulty choice, the game's opening or the game itself. A player still playing is
  // stopped first.
  static AutoPlayer* Play(const std::string& game, Options options);
  // The player playing or done last; null when there is none.
  static AutoPlayer* Current();

  State state() const { return state_; }
  bool playing() const { return state_ == State::Playing; }
  const Report& report() const { return report_; }
  // One line: the game, the outcome, frames, questions, wrong choices, or the failure.
  std::string Summary() const;

  void Update() override;
  void OnDestroy() override;
  ~AutoPlayer() override;

 private:
  enum class Pending { None, Tap, Key };
  void Listen();
  void Unlisten();
  void Fail(const std::string& why);
  void Finish();
  // Starts a tap at a world point (released on the next frame); false while thinking about it.
  bool TapWorld(engine::Vec2 world, const std::string& what);
  void PressKey(engine::KeyCode key, const std::string& what);
  void ShowTap(engine::Vec2 world);
  void OnMenu();
  void OnIntro();
  void OnDifficulty();
  void OnGame();
  void OnOutro();
  std::string ConclusionClip() const;

  Options options_;
  Report report_;
  State state_ = State::Playing;
  Pending pending_ = Pending::None;
  engine::Vec2 pendingAt_;
  engine::KeyCode pendingKey_{};
  // When the next tap was first wanted (unscaled seconds); negative: not yet.
  float thinkingSince_ = -1;
  bool menuTapped_ = false;
  bool skipTapped_ = false;
  bool difficultyTapped_ = false;
  bool continued_ = false;
  engine::Ref<CustomMainGameScript> game_;
  int gameWrongSeen_ = 0;
  // Questions already answered wrongly once, or offering no wrong choice; wrong steps made at the
  // current question that the game has not taken yet.
  std::set<std::string> wronged_;
  std::set<std::string> withoutWrong_;
  int wrongStepsPending_ = 0;
  std::mutex logLock_;
  engine::Log::Token logToken_ = 0;
};
ENGINE_COMPONENT(AutoPlayer, engine::Component)
