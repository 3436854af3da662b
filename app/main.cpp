// revista: starts the product from the first scene of its content folder.
//
//   revista [--content DIR] [--data-dir DIR] [--headless] [--frames N] [--screenshot FILE]
//           [--scene NAME] [--check-content] [product arguments...]
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/subsystem.h"
#include "product/services_init.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::cerr << "usage: revista [--content DIR] [--data-dir DIR] [--headless] [--frames N] [--screenshot FILE]\n"
               "               [--scene NAME] [--check-content] [arguments for the product...]\n";
  return 2;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
  engine::EngineConfig config;
  config.contentRoot = REVISTA_DEFAULT_CONTENT;
  if (fs::is_directory(REVISTA_DEFAULT_GENERATED)) config.overlayRoots.push_back(REVISTA_DEFAULT_GENERATED);
  long frames = -1;
  bool headless = !HasDisplay();
  bool check = false;
  std::string screenshot;
  std::string scene;

  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "revista: " << a << " needs a value\n";
        std::exit(Usage());
      }
      return argv[++i];
    };
    if (a == "--content") config.contentRoot = next();
    else if (a == "--overlay") config.overlayRoots.push_back(next());
    else if (a == "--data-dir") config.dataDir = next();
    else if (a == "--headless") headless = true;
    else if (a == "--frames") {
      const std::string v = next();
      char* end = nullptr;
      frames = std::strtol(v.c_str(), &end, 10);
      if (!end || *end || frames < 0) {
        std::cerr << "revista: --frames needs a whole number, got " << v << "\n";
        return Usage();
      }
    } else if (a == "--screenshot") screenshot = next();
    else if (a == "--scene") scene = next();
    else if (a == "--check-content") check = true;
    else if (a == "--help" || a == "-h") return Usage(), 0;
    else config.args.push_back(a);
  }
  if (!fs::is_regular_file(config.contentRoot / "project.json")) {
    std::cerr << "revista: no project.json in " << config.contentRoot << "\n";
    return 2;
  }

  config.headless = headless || check;
  config.fixedFrames = headless || check;
  if (config.headless && frames < 0 && !check) {
    frames = 480;  // long enough to reach the main menu behind the logo film
    if (screenshot.empty()) screenshot = "revista-headless.png";
  }

  engine::Engine engine(config);
  if (check) {
    const auto problems = engine::SceneLoader::CheckContent();
    for (const auto& p : problems) std::cout << p.ToString() << "\n";
    std::cout << (problems.empty() ? "content check: no problems\n"
                                   : "content check: " + std::to_string(problems.size()) + " problem(s)\n");
    return problems.empty() ? 0 : 1;
  }

  // Once the program's code is loaded, before the first scene.
  AndroidInit::DisableAnalytcs();
  engine.Boot(scene.empty());
  if (!scene.empty()) engine::SceneManager::LoadScene(scene);
  engine.Run(frames);
  if (!screenshot.empty()) {
    bool written = false;
    for (engine::Subsystem* s : engine.subsystems()) written = written || s->Screenshot(screenshot);
    if (written) std::cout << "screenshot: " << screenshot << "\n";
    else std::cout << "screenshot: nothing draws yet, none written\n";
  }
  engine.Shutdown();
  return 0;
}
