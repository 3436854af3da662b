#pragma once
// The choice of game, carried from the button that starts it to the opening and closing scenes. The
// values last for the whole run; they change only when a game button starts a game.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GameSettings {
 public:
  // The opening's key, "c" + chapter + "i" + game.
  static inline std::string Intro = "c1i1";
  // The game scene's name.
  static inline std::string Game = "cap1game1";

  // The decimal numbers in value (maximal runs of digits), in order, at most two. A run too large for
  // 32 bits ends the list there.
  static std::vector<std::int32_t> GetIntsFromString(std::string_view value);
  // Back to the defaults (a new run).
  static void Reset();
};
