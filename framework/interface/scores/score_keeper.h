#pragma once
// One score per game scene for one player profile, kept in an encrypted save document of its own
// (profile + "_points.sav"), so that a chapter screen can show how well each of its games went.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/save_file.h"

namespace KivUtils::Interface::Scorekeeping {

// Builds and takes apart game scene names.
class ISceneNameHandler {
 public:
  virtual ~ISceneNameHandler() = default;
  virtual std::string contruct(std::int32_t cap, std::int32_t game) = 0;
  // [chapter, game]; a name whose parts are not numbers fails with a format error.
  virtual std::array<std::int32_t, 2> parse(const std::string& name) = 0;
};

// "cap" + chapter + "game" + game.
class DefaultSceneNameHandler : public ISceneNameHandler {
 public:
  std::string contruct(std::int32_t cap, std::int32_t game) override;
  std::array<std::int32_t, 2> parse(const std::string& name) override;
};

class ScoreKeeper {
 public:
  // Opens (or creates) the profile's score document and makes the keeper the shared one. The profile
  // name becomes part of a file name: anything but one plain file-name component is refused with an
  // argument error naming "profileName".
  static void createInstance(const std::string& profileName, bool saveHighScoreOnly,
                             std::shared_ptr<ISceneNameHandler> handler = nullptr);
  // Fails with "ScoreKeeper not initalized!" before createInstance.
  static ScoreKeeper& getInstance();
  static bool HasInstance();
  static void CleanUp();

  // Stores the score (and writes it out at once); with highScoreOnly only a higher one replaces it.
  void setScore(const std::string& game, float score);
  void setScore(const std::string& game, std::int32_t score) { setScore(game, static_cast<float>(score)); }
  // The stored score of the scene, 0 when none is stored.
  float getScore(const std::string& game);
  // The scores of chapter `cap`'s games, indexed by game number - 1 (keys of chapters 10-19 are not
  // chapter 1's, though they begin with "cap1").
  std::vector<float> getScoresForCap(std::int32_t cap, std::int32_t expected);
  // The scores of every game whose key begins with startWith, indexed by game number - 1.
  std::vector<float> getScoresStartingWith(const std::string& startWith, std::int32_t expectedCount);
  // Forgets every stored score of the profile, in every storage copy.
  void ClearSavedData();

  const std::string& profileName() const { return profileName_; }
  bool highScoreOnly() const { return highScoreOnly_; }
  ISceneNameHandler& sceneNameHandler() const { return *sceneNameHandler_; }
  KivUtils::Data::SaveFile& saveFile() const { return *saveFile_; }

  // Why the name cannot be a profile's file-name part ("" when it can).
  static std::string ProfileNameProblem(const std::string& profileName);

 private:
  ScoreKeeper(std::string profileName, bool highScoreOnly, std::shared_ptr<ISceneNameHandler> handler);
  void Open(bool forceNew);
  std::vector<float> Collect(const std::string& startWith, std::int32_t expectedCount, std::int32_t onlyCap);

  std::string profileName_;
  bool highScoreOnly_ = true;
  std::shared_ptr<ISceneNameHandler> sceneNameHandler_;
  std::unique_ptr<KivUtils::Data::SaveFile> saveFile_;
};

}  // namespace KivUtils::Interface::Scorekeeping
