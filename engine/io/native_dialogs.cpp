/*
 * Shows message boxes through SDL, or hands the request to a responder when one is set. The public
 * calls build a request and pass it to one function, which tries the responder first, then checks
 * for a display, and only then calls SDL. The responder is shared by the whole process.
 */
#include "engine/io/native_dialogs.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/exceptions.h"
#include "engine/core/singletons.h"

namespace engine {
namespace {

// A function-local static, so it is constructed on first use, whichever source file's initialisers
// run first.
std::function<bool(const DialogRequest&)>& Responder() {
  static std::function<bool(const DialogRequest&)> r;
  return r;
}

// The constant exists for its initialiser, which registers the clearing of the responder during
// static initialisation.
const bool kRegistered = [] {
  Singletons::Register("engine.NativeDialogs", [] { Responder() = nullptr; });
  return true;
}();

// A headless engine or an SDL driver without a screen rules dialogs out, even if a display
// variable is set. Otherwise a non-empty DISPLAY or WAYLAND_DISPLAY is enough.
bool HasDisplay() {
  if (Engine* e = Engine::Instance(); e && e->config().headless) return false;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return false;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool Show(const DialogRequest& req) {
  if (Responder()) return Responder()(req);
  if (!HasDisplay()) throw NotSupportedException("Native dialogs are not supported here");
  if (req.kind != DialogKind::YesNo) {
    const Uint32 flags = req.kind == DialogKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, req.title.c_str(), req.message.c_str(), nullptr) != 0)
      throw NotSupportedException(std::string("Native dialogs are not supported here: ") + SDL_GetError());
    return true;
  }
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.title = req.title.c_str();
  data.message = req.message.c_str();
  data.numbuttons = 2;
  data.buttons = buttons;
  // SDL stores the id of the chosen button here, or -1 if the box was closed without a choice, so
  // anything but Yes (1) counts as no.
  int hit = 0;
  if (SDL_ShowMessageBox(&data, &hit) != 0)
    throw NotSupportedException(std::string("Native dialogs are not supported here: ") + SDL_GetError());
  return hit == 1;
}

}  // namespace

// Tests the same conditions as Show, but a true result does not rule out an exception, since SDL
// itself may still fail.
bool NativeDialogs::supported() { return Responder() != nullptr || HasDisplay(); }
bool NativeDialogs::ShowYesNo(const std::string& title, const std::string& message) {
  return Show({DialogKind::YesNo, title, message});
}
void NativeDialogs::ShowInfo(const std::string& title, const std::string& message) { Show({DialogKind::Info, title, message}); }
void NativeDialogs::ShowError(const std::string& title, const std::string& message) { Show({DialogKind::Error, title, message}); }
void NativeDialogs::SetResponder(std::function<bool(const DialogRequest&)> responder) { Responder() = std::move(responder); }

}  // namespace engine
