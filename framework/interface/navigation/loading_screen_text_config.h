#pragma once
// How the loading screen's text looks, read from the text resource "loadingScreenTextConfig".
#include <string>

#include "engine/core/math.h"
#include "engine/render/text_style.h"
#include "engine/core/serialization.h"

namespace KivUtils::Interface {

struct LoadingScreenTextConfig {
  std::string Text = "Vă rugăm să așteptați!\nSe verifică fișierele...";
  engine::Vec3 Position{0, -3.5f, 0};
  float FontSize = 11;
  float Width = 16;
  float Height = 2.5f;
  engine::Color TextColor{1, 1, 1, 1};
  int SortingOrder = 5;
  std::string TextAlignment = "Center";

  // The configuration of the product, or the defaults (logged as JSON) when it ships none.
  static LoadingScreenTextConfig GetConfig();
  engine::TextAlignment GetAlignment() const { return alignment_; }
  engine::Json ToJson() const;

 private:
  engine::TextAlignment alignment_ = engine::TextAlignment::Center;
};

}  // namespace KivUtils::Interface
