#pragma once
// The score of the last game, kept for the whole run, and the mapping from a percentage to a level.
#include <cstdint>
#include <memory>

namespace KivUtils::Interface {

class IStarsScoreGeter {
 public:
  virtual ~IStarsScoreGeter() = default;
  // Maps a percentage (0-100) to a score level.
  virtual std::int32_t GetScore(std::int32_t originalScore) = 0;
};

// <= 16: 0; 17-49: 50; 50-82: 75; >= 83: 100.
class DefaultStarsScoreGeter : public IStarsScoreGeter {
 public:
  std::int32_t GetScore(std::int32_t originalScore) override;
};

class StarsScoreHelper {
 public:
  // The percentage of the last game that ended with a score; 0 at start.
  static std::int32_t LastScore();
  static void setLastScore(std::int32_t score);
  // The mapping in use; a fresh DefaultStarsScoreGeter the first time it is read while none is set.
  static std::shared_ptr<IStarsScoreGeter> iGeter();
  static void setIGeter(std::shared_ptr<IStarsScoreGeter> geter);
  // Forgets the installed mapping, so that the next read gives the default one.
  static void ResetScoreGeter();
  // iGeter().GetScore(LastScore()).
  static std::int32_t GetScore();
};

}  // namespace KivUtils::Interface
