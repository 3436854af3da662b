/*
 * Update works as a small state machine: it lets go of a held press, checks the frame bound and
 * any loading, then hands the active scene to one handler. The handlers pick a step and send it
 * through TapWorld or PressKey, which leave a pending press for the next Update. Flags such as
 * menuTapped_ keep a scene that stands a little longer from being tapped twice. The log listener
 * runs beside this and shares state_ and the error list under logLock_. Fail and Finish end the
 * play.
 */
#include "product/shell/auto_player.h"

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/inject.h"
#include "engine/physics/collider2d.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "framework/interface/dificulty_selector.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/sound_manager.h"
#include "product/shell/custom_main_game_script.h"
#include "product/shell/game_settings.h"
#include "product/shell/intro.h"
#include "product/shell/outro.h"

using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Sound::SoundManager;

namespace {
// Wrong steps made at one question that the game does not take, before the player says so.
constexpr int kUntakenWrongSteps = 6;

// Play destroys this player's object before it makes the next one.
engine::Ref<AutoPlayer> g_current;

// Returns the first match in the order of the scene's roots, or null without an active scene or a
// match.
template <class T>
T* InActiveScene() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) return nullptr;
  for (engine::Transform* t : scene->roots())
    if (T* c = t->sceneObject().GetComponentInChildren<T>(true)) return c;
  return nullptr;
}

// Looks at root objects only, so a menu button nested under another object is not found.
engine::SceneObject* RootNamed(const std::string& name) {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) return nullptr;
  for (engine::Transform* t : scene->roots())
    if (t->sceneObject().name() == name) return &t->sceneObject();
  return nullptr;
}

// Prefers the centre of an enabled collider, since the object's own position may lie away from the
// area that takes the tap.
engine::Vec2 TapPoint(const engine::SceneObject& object) {
  if (auto* c = object.GetComponent<engine::Collider2D>(); c && c->enabled()) return c->bounds().center();
  return object.transform().position().xy();
}
}  // namespace

AutoPlayer* AutoPlayer::Play(const std::string& game, Options options) {
  if (g_current) engine::Destroy(&g_current->sceneObject());
  engine::SceneObject* host = engine::SceneObject::Create("AUTOPLAYER");
  engine::DontDestroyOnLoad(host);
  auto* player = host->AddComponent<AutoPlayer>();
  player->options_ = std::move(options);
  player->report_.game = game;
  // Seeds before the player's first Update, so that its run starts from a known random state.
  if (player->options_.seed) engine::Random::Seed(*player->options_.seed);
  player->Listen();
  g_current = engine::Ref<AutoPlayer>(player);
  return player;
}

AutoPlayer* AutoPlayer::Current() { return g_current.get(); }

AutoPlayer::~AutoPlayer() { Unlisten(); }

void AutoPlayer::OnDestroy() { Unlisten(); }

// Errors are kept only while playing. The lock covers both the test of state_ and the push, so no
// message is added once Fail or Finish has changed the state.
void AutoPlayer::Listen() {
  logToken_ = engine::Log::AddListener([this](const std::string& message, const std::string&, engine::LogType type) {
    if (type != engine::LogType::Error && type != engine::LogType::Assert && type != engine::LogType::Exception) return;
    std::lock_guard lock(logLock_);
    if (state_ == State::Playing) report_.errors.push_back(message);
  });
}

// Called from both OnDestroy and the destructor, so token 0 marks that nothing is registered and a
// second call does nothing. The listener captures this and must not outlive the player.
void AutoPlayer::Unlisten() {
  if (logToken_ == 0) return;
  engine::Log::RemoveListener(logToken_);
  logToken_ = 0;
}

std::string AutoPlayer::Summary() const {
  const Report& r = report_;
  std::string s = r.game + ": ";
  s += state_ == State::Playing ? "playing" : state_ == State::Done ? "done" : "FAILED";
  s += " after " + std::to_string(r.frames) + " frames, " + std::to_string(r.questions) + " questions, " +
       std::to_string(r.wrongChoicesTaken) + " wrong choices taken, " + std::to_string(r.taps) + " taps, " +
       std::to_string(r.keys) + " keys" + (r.conclusionHeard ? ", conclusion heard" : ", no conclusion heard");
  if (!r.errors.empty()) s += ", " + std::to_string(r.errors.size()) + " errors logged (first: " + r.errors.front() + ")";
  if (!r.failure.empty()) s += "; " + r.failure;
  return s;
}

// The lock is released before Quit, because an error logged while quitting would run the listener,
// which takes the same non-recursive mutex.
void AutoPlayer::Fail(const std::string& why) {
  {
    std::lock_guard lock(logLock_);
    report_.failure = report_.game + ": " + why + " (frame " + std::to_string(report_.frames) + ", scene " +
                      engine::SceneManager::activeSceneName() + "; last question: " +
                      (report_.lastQuestion.empty() ? "none" : report_.lastQuestion) +
                      "; last step: " + (report_.lastStep.empty() ? "none" : report_.lastStep) + ")";
    state_ = State::Failed;
  }
  if (options_.quitWhenOver) engine::Application::Quit();
}

void AutoPlayer::Finish() {
  {
    std::lock_guard lock(logLock_);
    state_ = State::Done;
  }
  if (options_.quitWhenOver) engine::Application::Quit();
}

void AutoPlayer::Update() {
  if (state_ != State::Playing) {
    // A press begun before the end is still let go.
    if (pending_ == Pending::Tap) engine::inject::MouseUp(pendingAt_);
    if (pending_ == Pending::Key) engine::inject::KeyUp(pendingKey_);
    pending_ = Pending::None;
    return;
  }
  // Counts release and loading frames too, so maxFrames bounds the whole run.
  ++report_.frames;
  // The press of the last frame is let go on this one.
  if (pending_ == Pending::Tap) {
    // Returning here gives the release a frame of its own; the next step is chosen on the frame
    // after.
    engine::inject::MouseUp(pendingAt_);
    pending_ = Pending::None;
    return;
  }
  if (pending_ == Pending::Key) {
    engine::inject::KeyUp(pendingKey_);
    pending_ = Pending::None;
    return;
  }
  // With a bound of 30000 the failure comes on frame 30001, or one frame later when that frame is
  // spent on a release.
  if (report_.frames > options_.maxFrames) {
    Fail(std::string(report_.conclusionHeard ? "the closing scene was not left" : "no conclusion of the closing scene") +
         " within " + std::to_string(options_.maxFrames) + " frames");
    return;
  }
  const std::string scene = engine::SceneManager::activeSceneName();
  // Checked before continued_ and the scene handlers, so no tap is made and no finish declared
  // while a load is under way.
  if (Navigator::getInstance()->isLoading()) {
    report_.lastStep = "waits while " + Navigator::getInstance()->sceneToLoad() + " loads";
    return;
  }
  // After the tap on the closing scene's button, success means that another scene has become
  // active.
  if (continued_) {
    if (scene != "Outro") Finish();
    return;
  }
  if (scene == report_.game) OnGame();
  else if (scene == "Outro") OnOutro();
  else if (scene == "Intro") OnIntro();
  else if (scene == "DifficultySelector" && !difficultyTapped_) OnDifficulty();
  else if (scene == "Interface" && !menuTapped_) OnMenu();
  else report_.lastStep = "waits in the scene " + scene;
}

// Called again on every frame until it returns true. With thinkSeconds at 1, a tap first wanted at
// time 10 is made at 11 or just after. False also covers failure, so callers set their flags or
// counters only on true.
bool AutoPlayer::TapWorld(engine::Vec2 world, const std::string& what) {
  report_.lastStep = what;
  const float now = engine::Time::unscaledTime();
  if (options_.thinkSeconds > 0) {
    if (thinkingSince_ < 0) thinkingSince_ = now;
    if (now - thinkingSince_ < options_.thinkSeconds) return false;
  }
  thinkingSince_ = -1;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    Fail("no camera to tap through");
    return false;
  }
  // Kept in a member so that the release lands on the same screen point as the press. The upper
  // bounds are exclusive: at a width of 1920, x = 1919 passes and 1920 fails.
  pendingAt_ = camera->WorldToScreen(world);
  // A child taps only what is on the screen.
  if (pendingAt_.x < 0 || pendingAt_.y < 0 || pendingAt_.x >= static_cast<float>(engine::Screen::width()) ||
      pendingAt_.y >= static_cast<float>(engine::Screen::height())) {
    Fail("the step \"" + what + "\" taps off the screen, at world (" + std::to_string(world.x) + ", " +
         std::to_string(world.y) + ")");
    return false;
  }
  // Moves first, so that the pointer is already over the target when the press arrives.
  engine::inject::MouseMove(pendingAt_);
  engine::inject::MouseDown(pendingAt_);
  pending_ = Pending::Tap;
  ++report_.taps;
  if (options_.showTaps) ShowTap(world);
  return true;
}

void AutoPlayer::ShowTap(engine::Vec2 world) {
  // The ring is only decoration: without the sprite the tap still counts.
  const std::shared_ptr<engine::Sprite> ring = engine::Resources::Load<engine::Sprite>("Shell/tap_ring");
  if (!ring) return;
  // In the active scene, so that it goes with it; in front of everything but the loading screen.
  engine::SceneObject* mark = engine::SceneObject::Create("AUTOPLAYER_TAP");
  mark->transform().SetPosition({world.x, world.y, 0});
  auto* r = mark->AddComponent<engine::SpriteRenderer>();
  r->sprite = ring;
  r->sortingLayerName = "foreground9";
  r->sortingOrder = 1000;
  engine::Destroy(mark, 0.5f);
}

// Acts at once, as thinkSeconds holds back taps only.
void AutoPlayer::PressKey(engine::KeyCode key, const std::string& what) {
  report_.lastStep = what;
  pendingKey_ = key;
  engine::inject::KeyDown(key);
  pending_ = Pending::Key;
  ++report_.keys;
}

void AutoPlayer::OnMenu() {
  engine::SceneObject* button = RootNamed(report_.game);
  if (!button) {
    Fail("the main menu has no button " + report_.game);
    return;
  }
  // The flag waits for the real press, so frames spent thinking come back here.
  if (TapWorld(TapPoint(*button), "the menu button " + report_.game)) menuTapped_ = true;
}

void AutoPlayer::OnIntro() {
  // A run may begin at the opening, so the menu step is marked as done here as well.
  menuTapped_ = true;
  auto* intro = InActiveScene<Intro>();
  // Until canClick is set a tap on the button is held back, and the player just listens.
  if (!options_.skipIntro || skipTapped_ || !intro || !intro->skipButton || !intro->canClick) {
    report_.lastStep = "listens to the opening";
    return;
  }
  if (TapWorld(TapPoint(*intro->skipButton), "the opening's skip button")) skipTapped_ = true;
}

void AutoPlayer::OnDifficulty() {
  auto* selector = InActiveScene<KivUtils::Interface::DificultySelector>();
  // Waits while the selector is absent, has no medium button or has already been clicked.
  if (!selector || !selector->medieButton || selector->clicked) {
    report_.lastStep = "waits on the difficulty choice";
    return;
  }
  if (TapWorld(TapPoint(*selector->medieButton), "the difficulty choice's medium size")) difficultyTapped_ = true;
}

void AutoPlayer::OnGame() {
  menuTapped_ = skipTapped_ = true;
  // Comparing scenes catches a restart under the same name. The game's own wrong count is then
  // read from 0 again, while wronged_ and withoutWrong_ stay, so a question met again is not
  // answered wrongly a second time.
  if (!game_ || game_->sceneObject().scene() != engine::SceneManager::GetActiveScene()) {
    // A new run of the game's scene (the first, or one the game itself started again).
    game_ = engine::Ref<CustomMainGameScript>(InActiveScene<CustomMainGameScript>());
    gameWrongSeen_ = 0;
    if (!game_) {
      report_.lastStep = "finds no game in the scene";
      return;
    }
  }
  CustomMainGameScript& g = *game_;
  if (g.ended()) {
    report_.lastStep = "the game has ended";
    return;
  }
  const std::string question = g.AutoPlayQuestion();
  // Compares with the previous text only, so questions A, B, A count as three.
  if (question != report_.lastQuestion) {
    report_.lastQuestion = question;
    ++report_.questions;
    wrongStepsPending_ = 0;
  }
  if (g.wrongChoices() > gameWrongSeen_) {
    // Adds the difference, as the game's counter is a running total: going from 2 to 3 adds 1.
    report_.wrongChoicesTaken += g.wrongChoices() - gameWrongSeen_;
    gameWrongSeen_ = g.wrongChoices();
    wronged_.insert(question);
    wrongStepsPending_ = 0;
  }
  AutoPlayStep step;
  // Stays true over several frames, until the game counts a wrong choice or reports that the
  // question has none.
  const bool wrongNow = options_.wrongFirst && !wronged_.count(question) && !withoutWrong_.count(question);
  if (wrongNow) {
    step = g.WrongAutoPlayStep();
    if (step.noWrongChoice) {
      // Remembered so that later frames go straight to the right step; this frame asks for that
      // step too and is not lost.
      withoutWrong_.insert(question);
      ++report_.questionsWithoutWrongChoice;
      step = g.NextAutoPlayStep();
    } else if (step.kind != AutoPlayStep::Kind::Wait && wrongStepsPending_ >= kUntakenWrongSteps) {
      // Six wrong steps may be made without the game's counter moving; wanting a seventh fails the
      // run. Waiting steps neither count nor trigger this.
      Fail("the game took none of " + std::to_string(wrongStepsPending_) + " wrong choices (the last: " + step.what + ")");
      return;
    }
  } else {
    step = g.NextAutoPlayStep();
  }
  switch (step.kind) {
    case AutoPlayStep::Kind::Wait:
      report_.lastStep = "waits: " + step.what;
      break;
    case AutoPlayStep::Kind::Tap:
      // The tap comes first in the condition, so a frame spent thinking does not count as a wrong
      // step.
      if (TapWorld(step.where, "taps " + step.what) && wrongNow && !step.noWrongChoice) ++wrongStepsPending_;
      break;
    case AutoPlayStep::Kind::Key:
      PressKey(step.key, "presses " + step.what);
      if (wrongNow && !step.noWrongChoice) ++wrongStepsPending_;
      break;
  }
}

// For numbers 2 and 3 the name is "c2o3"; fewer than two numbers give an empty name.
std::string AutoPlayer::ConclusionClip() const {
  const auto numbers = GameSettings::GetIntsFromString(report_.game);
  if (numbers.size() < 2) return {};
  return "c" + std::to_string(numbers[0]) + "o" + std::to_string(numbers[1]);
}

void AutoPlayer::OnOutro() {
  menuTapped_ = skipTapped_ = true;
  const std::string clip = ConclusionClip();
  bool speaking = false;
  if (SoundManager* sounds = SoundManager::current())
    for (const auto& s : sounds->getAudibleSoundsByLayer(SoundManager::VOICE))
      speaking = speaking || (s && s->Name() == clip);
  // Stays set after the clip ends, which is how the checks below tell a finished conclusion from
  // one not yet begun.
  if (speaking) report_.conclusionHeard = true;
  if (!report_.conclusionHeard) {
    report_.lastStep = "waits for the conclusion " + clip;
    return;
  }
  // Heard and no longer audible means spoken to its end.
  if (options_.hearConclusionToEnd && speaking) {
    report_.lastStep = "listens to the conclusion";
    return;
  }
  if (!options_.continueAfter) {
    Finish();
    return;
  }
  auto* outro = InActiveScene<Outro>();
  if (!outro || !outro->continuaButton) {
    Fail("the closing scene has no \"Continuă\" button");
    return;
  }
  // Does not finish here: Update waits for the scene to change first.
  if (TapWorld(TapPoint(*outro->continuaButton), "the closing scene's \"Continuă\"")) continued_ = true;
}
