/*
 * Finds font files and opens them through SDL_ttf, once for each combination of size, outline and
 * style asked for. Making a Font only checks that the file exists; SDL_ttf is started and the face
 * opened on the first Face call that needs it. The asset loader takes a font file directly or
 * follows a small JSON description to one, and both ways end in Font::FromFile.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>

#include <fstream>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/serialization.h"

namespace engine {
namespace {
// Guards the shared pointers inside Font::Default.
std::mutex g_fontLock;
// SDL_ttf stays initialised for the run: fonts held by caches may close after every subsystem is gone.
bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Log::Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
    return false;
  }
  return true;
}
}  // namespace

// The Font owns its faces, so pointers returned by Face are invalid once it is destroyed. Null
// entries stand for failed opens.
Font::~Font() {
  for (auto& [_, f] : faces_)
    if (f) TTF_CloseFont(f);
}

// Sizes below 1 are raised to 1 before the key is made, so 0 and -3 share one entry. Style and
// outline are part of the key because they are set on the opened face itself; changing them on a
// shared face would alter it for its other users.
TTF_Font* Font::Face(int pixelSize, int outline, int style) {
  if (pixelSize < 1) pixelSize = 1;
  const auto key = std::make_tuple(pixelSize, outline, style);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  if (!EnsureTtf()) return nullptr;
  TTF_Font* f = TTF_OpenFont(file_.string().c_str(), pixelSize);
  if (!f) {
    Log::Error("Cannot open the font " + file_.string() + ": " + TTF_GetError());
  } else {
    TTF_SetFontStyle(f, style);
    TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(f, 1);
  }
  // A failed open is stored as null too, so the same request does not retry or log again. A failed
  // SDL_ttf start returns earlier and is not stored, so that is tried anew.
  faces_[key] = f;
  return f;
}

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::Error("Font file not found: " + file.string());
    return nullptr;
  }
  auto f = std::make_shared<Font>();
  f->file_ = file;
  f->name = file.stem().string();
  return f;
}

// The folders are tried in order and the first match wins; subfolders are not searched. An empty
// path means not found.
std::filesystem::path Font::FindSystemFont(const std::string& fileName) {
  static const char* const dirs[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
                                     "/usr/share/fonts/truetype", "/usr/share/fonts/TTF", "/usr/share/fonts",
                                     "/usr/local/share/fonts"};
  std::error_code ec;
  for (const char* d : dirs) {
    const std::filesystem::path p = std::filesystem::path(d) / fileName;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

std::shared_ptr<Font> Font::Default() {
  std::lock_guard g(g_fontLock);
  static std::weak_ptr<Font> cached;
  // Only a successful lookup leaves something here, so a call after a failure searches the folders
  // again.
  if (auto f = cached.lock()) return f;
  const auto file = FindSystemFont("LiberationSans-Regular.ttf");
  if (file.empty()) {
    Log::Error("The default font (Liberation Sans) is not installed");
    return nullptr;
  }
  auto f = FromFile(file);
  if (f) f->name = "LiberationSans";
  // Kept for the run once made: text components share it.
  static std::shared_ptr<Font> keep;
  keep = f;
  cached = f;
  return f;
}

std::shared_ptr<Font> AssetTraits<Font>::Load(const std::filesystem::path& file) {
  if (file.extension() != ".font") return Font::FromFile(file);
  std::ifstream in(file);
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object; an
  // unreadable file ends in the same error below.
  Json j = Json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Log::Error("The font file " + file.string() + " is not a JSON object");
    return nullptr;
  }
  // "file" takes precedence when both keys are present.
  if (j.contains("file") && j["file"].is_string()) {
    const auto rel = std::filesystem::path(j["file"].get<std::string>());
    // Normalising first exposes hidden climbs: "a/../../x.ttf" becomes "../x.ttf" and is refused,
    // while "a/../x.ttf" becomes "x.ttf" and passes.
    if (rel.is_absolute() || rel.lexically_normal().string().rfind("..", 0) == 0) {
      Log::Error("The font file " + file.string() + " names a face outside its folder");
      return nullptr;
    }
    return Font::FromFile(file.parent_path() / rel);
  }
  if (j.contains("system") && j["system"].is_string()) {
    const std::string name = j["system"].get<std::string>();
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
      Log::Error("The font file " + file.string() + " names a system face with a path");
      return nullptr;
    }
    const auto p = Font::FindSystemFont(name);
    if (p.empty()) {
      Log::Error("System font not found: " + name);
      return nullptr;
    }
    return Font::FromFile(p);
  }
  Log::Error("The font file " + file.string() + " names no face (\"file\" or \"system\")");
  return nullptr;
}

}  // namespace engine
