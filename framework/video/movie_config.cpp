/*
 * Keeps one film record in a file-wide slot between the code that asks for a film and the code
 * that plays it. Create fills a record and parks it there, Consume takes it out, and Exists looks
 * without taking. Create also returns the parked object itself, so a change made through that
 * pointer reaches whoever consumes it later.
 */
#include "framework/video/movie_config.h"

#include "engine/core/singletons.h"

namespace KivUtils::Video {
namespace {
std::shared_ptr<MovieConfig> g_pending;
// Runs during static initialization, so the reset callback is known before a record can be left
// pending by ordinary code.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.MovieConfig", [] { g_pending.reset(); });
  return true;
}();

// Quotes keep an empty name apart from an unset one: "" is logged as two quotes, unset as none.
std::string Opt(const std::optional<std::string>& s) { return s ? "\"" + *s + "\"" : "none"; }
const char* Yes(bool b) { return b ? "true" : "false"; }
}  // namespace

std::shared_ptr<MovieConfig> MovieConfig::Create(std::string targetMovie, std::optional<std::string> targetScene,
                                                 std::optional<std::string> prevScene, bool skipable,
                                                 bool useLoadingScreen, bool showControlUI,
                                                 bool showRestartAndContinue, bool useActionListForNavigation,
                                                 MovieType type, bool hideBackButton) {
  auto c = std::make_shared<MovieConfig>();
  c->targetMovie = std::move(targetMovie);
  c->targetScene = std::move(targetScene);
  c->prevScene = std::move(prevScene);
  c->skipable = skipable;
  c->useLoadingScreen = useLoadingScreen;
  c->showControlUI = showControlUI;
  c->showRestartAndContinue = showRestartAndContinue;
  c->useActionListForNavigation = useActionListForNavigation;
  c->type = type;
  c->hideBackButton = hideBackButton;
  g_pending = c;
  return c;
}

std::shared_ptr<MovieConfig> MovieConfig::Consume() {
  // The move already empties the slot, so a second call returns null until Create runs again.
  auto c = std::move(g_pending);
  g_pending.reset();
  return c;
}

bool MovieConfig::Exists() { return g_pending != nullptr; }

std::string MovieConfig::ToString() const {
  // EnumName may yield null for an unlisted value; the "?" below keeps that null out of the string
  // concatenation.
  const char* t = engine::EnumName(type);
  return std::string("MovieConfig{targetMovie=\"") + targetMovie + "\", targetScene=" + Opt(targetScene) +
         ", prevScene=" + Opt(prevScene) + ", skipable=" + Yes(skipable) + ", useLoadingScreen=" +
         Yes(useLoadingScreen) + ", showControlUI=" + Yes(showControlUI) + ", showRestartAndContinue=" +
         Yes(showRestartAndContinue) + ", useActionListForNavigation=" + Yes(useActionListForNavigation) +
         ", type=" + (t ? t : "?") + ", hideBackButton=" + Yes(hideBackButton) + "}";
}

}  // namespace KivUtils::Video
