/*
 * Keeps one profile's game scores in a save file and hands them back singly or as a list indexed
 * by game number. A single shared keeper is installed by createInstance, which must run before
 * getInstance; the engine's singleton registry or CleanUp drops it again. Scores are stored under
 * scene names, and the scene name handler turns such a name back into chapter and game numbers
 * when a list is collected. Each accepted score is flushed as it is set.
 */
#include "framework/interface/scores/score_keeper.h"

#include <charconv>
#include <string>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "framework/interface/product_config.h"
#include "framework/interface/startup_wiring.h"

namespace KivUtils::Interface::Scorekeeping {
namespace {

// The holder is a function-local static, so it is constructed on first use whatever order static
// initialisers run in.
std::unique_ptr<ScoreKeeper>& Instance() {
  static std::unique_ptr<ScoreKeeper> instance;
  return instance;
}
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.ScoreKeeper", [] { Instance().reset(); });
  return true;
}();

// A whole decimal number, the whole text; the platform's number-format error otherwise.
std::int32_t ParseNumber(std::string_view text) {
  // from_chars takes a leading minus but no plus sign or spaces. A number too large for 32 bits
  // sets ec, and trailing text as in "12a" leaves end short of the end, so both throw.
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw engine::FormatException("Input string was not in a correct format.");
  return v;
}

// compare clamps to the length of s, so a key shorter than the prefix is simply unequal.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Falls back to the application's product name when there is no configuration, or its folder name
// is empty or still the unfilled marker.
std::string SaveFolder() {
  if (ProductConfig* config = ProductConfig::getInstance())
    if (!config->SAVEFILE_FOLDER_NAME.empty() && config->SAVEFILE_FOLDER_NAME != ProductConfig::kUndefined)
      return config->SAVEFILE_FOLDER_NAME;
  return engine::Application::productName();
}

}  // namespace

std::string DefaultSceneNameHandler::contruct(std::int32_t cap, std::int32_t game) {
  return "cap" + std::to_string(cap) + "game" + std::to_string(game);
}

// Splits at the first "game": "cap2game3" gives {2, 3}. The "cap" prefix is optional, so "2game3"
// gives the same.
std::array<std::int32_t, 2> DefaultSceneNameHandler::parse(const std::string& name) {
  const std::size_t at = name.find("game");
  if (at == std::string::npos) throw engine::FormatException("Input string was not in a correct format.");
  std::string_view before = std::string_view(name).substr(0, at);
  if (before.substr(0, 3) == "cap") before.remove_prefix(3);
  std::string_view after = std::string_view(name).substr(at + 4);
  // Only the piece up to a further "game" is the game's number (as a split would give it).
  if (const std::size_t next = after.find("game"); next != std::string_view::npos) after = after.substr(0, next);
  return {ParseNumber(before), ParseNumber(after)};
}

std::string ScoreKeeper::ProfileNameProblem(const std::string& name) {
  if (name.empty()) return "The profile name cannot be empty.";
  if (name == "." || name == "..") return "The profile name cannot be \".\" or \"..\".";
  for (const char c : name) {
    // Where char is signed, the bytes of accented UTF-8 letters are negative and would pass for
    // control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':') return "The profile name cannot hold '/', '\\' or ':'.";
    if (u < 0x20 || u == 0x7f) return "The profile name cannot hold control characters.";
  }
  return {};
}

void ScoreKeeper::createInstance(const std::string& profileName, bool saveHighScoreOnly,
                                 std::shared_ptr<ISceneNameHandler> handler) {
  if (const std::string problem = ProfileNameProblem(profileName); !problem.empty())
    throw engine::ArgumentException(problem, "profileName");
  if (!handler) handler = std::make_shared<DefaultSceneNameHandler>();
  // The new keeper is fully built before the old one is released, so a constructor that throws
  // leaves the old one installed.
  Instance().reset(new ScoreKeeper(profileName, saveHighScoreOnly, std::move(handler)));
}

ScoreKeeper& ScoreKeeper::getInstance() {
  if (!Instance()) throw engine::InvalidOperationException("ScoreKeeper not initalized!");
  return *Instance();
}

bool ScoreKeeper::HasInstance() { return Instance() != nullptr; }

void ScoreKeeper::CleanUp() { Instance().reset(); }

ScoreKeeper::ScoreKeeper(std::string profileName, bool highScoreOnly, std::shared_ptr<ISceneNameHandler> handler)
    : profileName_(std::move(profileName)), highScoreOnly_(highScoreOnly), sceneNameHandler_(std::move(handler)) {
  Open(false);
}

void ScoreKeeper::Open(bool forceNew) {
  // Releases the old save file first; the assignment alone would construct the new one while the
  // old still existed.
  saveFile_.reset();
  saveFile_ = std::make_unique<KivUtils::Data::SaveFile>(SaveFolder(), profileName_ + "_points.sav", forceNew, std::nullopt,
                                                         false, StartupWiring::documentCipher());
  (*saveFile_)["profile"] = profileName_;
  saveFile_->Flush();
}

void ScoreKeeper::setScore(const std::string& game, float score) {
  // A first score is stored whatever its value. After that, in high-score mode, an equal or lower
  // score, or NaN, leaves the file untouched.
  if (saveFile_->HasFlag(game) && highScoreOnly_ && !(score > (*saveFile_)[game].AsFloat())) return;
  (*saveFile_)[game] = score;
  saveFile_->Flush();
}

float ScoreKeeper::getScore(const std::string& game) {
  return saveFile_->HasFlag(game) ? (*saveFile_)[game].AsFloat() : 0.0f;
}

std::vector<float> ScoreKeeper::getScoresForCap(std::int32_t cap, std::int32_t expected) {
  return Collect("cap" + std::to_string(cap), expected, cap);
}

std::vector<float> ScoreKeeper::getScoresStartingWith(const std::string& startWith, std::int32_t expectedCount) {
  return Collect(startWith, expectedCount, -1);
}

std::vector<float> ScoreKeeper::Collect(const std::string& startWith, std::int32_t expectedCount, std::int32_t onlyCap) {
  if (expectedCount < 0) throw engine::ArgumentOutOfRangeException("expectedCount");
  // Games without a stored score stay at 0.
  std::vector<float> scores(static_cast<std::size_t>(expectedCount), 0.0f);
  for (const std::string& key : saveFile_->Flags().value_or(std::vector<std::string>{})) {
    if (!StartsWith(key, startWith)) continue;
    const auto parsed = sceneNameHandler_->parse(key);
    // The prefix alone is too wide: "cap1" also matches "cap10game2", whose parsed chapter 10 is
    // dropped here.
    if (onlyCap >= 0 && parsed[0] != onlyCap) continue;
    if (parsed[1] < 1)
      throw engine::ArgumentOutOfRangeException("game", "The game number of \"" + key + "\" is below 1.");
    // A chapter has a handful of games; a stored number past this bound comes from a damaged or edited
    // file and would make the list billions of entries long.
    constexpr std::int32_t kMaxGameNumber = 1000;
    if (parsed[1] > kMaxGameNumber)
      throw engine::ArgumentOutOfRangeException(
          "game", "The game number of \"" + key + "\" is above " + std::to_string(kMaxGameNumber) + ".");
    const auto index = static_cast<std::size_t>(parsed[1] - 1);
    // The list only grows: with 3 expected and a score stored for game 5, it becomes 5 long and
    // the warning below is logged. Fewer stored scores than expected give no warning.
    if (scores.size() <= index) scores.resize(index + 1, 0.0f);
    scores[index] = getScore(key);
  }
  if (scores.size() != static_cast<std::size_t>(expectedCount))
    engine::Log::Warning("Saved scores count and expectedCount do not match!");
  return scores;
}

void ScoreKeeper::ClearSavedData() { Open(true); }

}  // namespace KivUtils::Interface::Scorekeeping
