/*
 * Pulls up to two numbers out of a key or scene name, and restores the default keys through a
 * reset function registered with the engine's singletons when this code loads.
 */
#include "product/shell/game_settings.h"

#include <charconv>

#include "engine/core/singletons.h"

namespace {
// Each run (and each test's engine) starts with the keys a fresh start has.
const bool kReset = [] {
  engine::Singletons::Register("Product.GameSettings", [] { GameSettings::Reset(); });
  return true;
}();
}  // namespace

std::vector<std::int32_t> GameSettings::GetIntsFromString(std::string_view value) {
  std::vector<std::int32_t> out;
  std::size_t i = 0;
  while (i < value.size() && out.size() < 2) {
    if (value[i] < '0' || value[i] > '9') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < value.size() && value[j] >= '0' && value[j] <= '9') ++j;
    std::int32_t n = 0;
    auto [ptr, ec] = std::from_chars(value.data() + i, value.data() + j, n);
    // from_chars reports overflow through ec, and stopping here keeps what was read before:
    // "c3i99999999999" gives just {3}, which callers see as fewer than two numbers.
    if (ec != std::errc{} || ptr != value.data() + j) break;
    out.push_back(n);
    i = j;
  }
  return out;
}

void GameSettings::Reset() {
  Intro = "c1i1";
  Game = "cap1game1";
}
