#pragma once
// The scenes the framework navigates to by role. The product supplies the names (once, when its code
// loads); the framework never spells them itself.
#include <string>

namespace KivUtils::Interface::Navigation {

struct SceneNames {
  std::string mainInterface;       // the main menu; pointer capture there is left as the scene sets it
  std::string chapter;             // a chapter's page (CAPITOL requests)
  std::string difficultySelector;  // the difficulty choice before a game (GAME_DIFICULTY requests)
  std::string videoPlayer;         // the film player (MOVIE requests, the logo film at start-up)
  std::string privacyPolicy;       // shown before the logo film until the policy is accepted

  // The names supplied; empty names (with an error in the log, once) when nobody supplied them.
  static const SceneNames& Get();
  static void Supply(SceneNames names);
};

}  // namespace KivUtils::Interface::Navigation
