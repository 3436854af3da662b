// revista: starts the product from the first scene of its content folder. `revista --help` lists the
// options; the product's own arguments and everything after "--" go to the product.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "app/tap_target_check.h"
#include "engine/core/start_trace.h"
#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/project.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/subsystem.h"
#include "engine/io/folder_lock.h"
#include "engine/io/native_dialogs.h"
#include "product/shell/auto_player.h"
#include "product/startup/product_arguments.h"
#include "product/startup/services_init.h"

namespace fs = std::filesystem;

namespace {

struct Option {
  const char* name;
  const char* value;  // null: a flag
  const char* help;
};

const Option kOptions[] = {
    {"--content", "DIR", "the content folder to run (default: the product's content)"},
    {"--overlay", "DIR", "a folder laid over the content, searched after it (generated media); may repeat"},
    {"--data-dir", "DIR", "where settings, saves and the log go (default: the per-user data folder)"},
    {"--headless", nullptr, "no window: fixed frame steps (the default without a display)"},
    {"--frames", "N", "stop after N frames (headless default: 480, far enough to reach the main menu)"},
    {"--screenshot", "FILE", "write a PNG of the last frame (headless default: revista-headless.png)"},
    {"--scene", "NAME", "start in this scene instead of the first one"},
    {"--check-content", nullptr, "check every scene and template of the content, list the problems, and exit"},
    {"--autoplay", "GAME", "play the game (cap2game3 ...) from the main menu to its closing scene as a child would, then exit"},
    {"--autoplay-wrong", nullptr, "with --autoplay: make a wrong choice first at every question"},
    {"--help", nullptr, "show this help and exit (also -h)"},
};

// The stream is a parameter because help goes to standard output while a usage error goes to
// standard error.
void PrintUsage(std::ostream& out) {
  out << "usage: revista [options] [product arguments...] [-- arguments passed as they are...]\n";
}

void PrintHelp(std::ostream& out) {
  PrintUsage(out);
  out << "options:\n";
  for (const Option& o : kOptions) {
    std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    // Pads the left column to 22 characters: "--frames N" has 10, so 12 spaces follow. The size
    // test comes first because the subtraction is unsigned and would wrap for a longer name, which
    // gets one space instead.
    out << "  " << left << std::string(left.size() < 22 ? 22 - left.size() : 1, ' ') << o.help << "\n";
  }
  out << "product arguments:\n";
  for (const ProductArgument& a : ProductArguments())
    out << "  " << a.name << std::string(a.name.size() < 22 ? 22 - a.name.size() : 1, ' ') << a.help << "\n";
}

// Ends the process with status 2 through std::exit, which does not destroy main's locals. It is
// called only while arguments are parsed, before the engine exists.
[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "revista: " << message << "\n";
  PrintUsage(std::cerr);
  std::cerr << "(revista --help lists the options)\n";
  std::exit(2);
}

// A variable that is set but empty counts as no display, the same as one that is unset.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The answer only decides whether main prints a notice; the argument is passed on either way.
bool IsProductArgument(const std::string& a) {
  for (const ProductArgument& p : ProductArguments())
    if (p.name == a) return true;
  return false;
}

// The build this program belongs to keeps the generated media in its content folder: <build>/content
// beside <build>/app/revista.
std::optional<fs::path> GeneratedBesideTheProgram() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  // Two steps up from the executable: /b/app/revista gives /b/app, then /b, and so /b/content. The
  // manifest must be there too, so an unrelated folder of that name is not picked up.
  const fs::path media = exe.parent_path().parent_path() / "content";
  if (fs::is_regular_file(media / ".media-manifest.json")) return media;
  return std::nullopt;
}

// A file can be written at the path (it is left as it was found).
bool CanWrite(const fs::path& file) {
  // Must be read before the probe, since opening the file creates it when it is missing.
  const bool existed = fs::exists(file);
  bool ok = false;
  {
    // Append mode leaves the bytes of an existing file alone, where a plain output stream would
    // truncate it. The inner block closes the stream before the file may be removed.
    std::ofstream probe(file, std::ios::app | std::ios::binary);
    ok = static_cast<bool>(probe);
  }
  if (ok && !existed) {
    std::error_code ec;
    fs::remove(file, ec);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  engine::TraceStart("main");
  // Buffers of a quarter megabyte or more (pictures, film frames, decoded sounds) are mapped on their
  // own and given back whole when freed; glibc would otherwise raise this bound after the first such
  // free and keep those megabytes in the heap for the rest of the run. Two arenas for every thread
  // (the renderer's, the film decoder's and the workers') instead of one a thread, each holding its own
  // freed memory.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_ARENA_MAX, 2);
  engine::EngineConfig config;
  config.contentRoot = REVISTA_DEFAULT_CONTENT;
  bool contentGiven = false;
  long frames = -1;
  bool headless = !HasDisplay();
  bool check = false;
  std::string screenshot;
  std::string scene;
  std::string autoplay;
  bool autoplayWrong = false;

  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--") {
      for (++i; i < argc; ++i) config.args.push_back(argv[i]);
      break;
    }
    if (a == "--content") {
      config.contentRoot = next();
      contentGiven = true;
    } else if (a == "--overlay") {
      config.overlayRoots.push_back(next());
    } else if (a == "--data-dir") {
      config.dataDir = next();
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--frames") {
      const std::string v = next();
      char* end = nullptr;
      frames = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || !end || *end || frames < 0) Fail("--frames needs a whole number, got \"" + v + "\"");
    } else if (a == "--screenshot") {
      screenshot = next();
    } else if (a == "--scene") {
      scene = next();
    } else if (a == "--check-content") {
      check = true;
    } else if (a == "--autoplay") {
      autoplay = next();
    } else if (a == "--autoplay-wrong") {
      autoplayWrong = true;
    } else if (a == "--help" || a == "-h") {
      PrintHelp(std::cout);
      return 0;
    } else if (IsProductArgument(a)) {
      config.args.push_back(a);
    } else if (a.size() > 1 && a[0] == '-') {
      Fail("unknown option " + a);
    } else {
      if (!IsProductArgument(a)) std::cerr << "revista: passing \"" << a << "\" to the product, which does not list it\n";
      config.args.push_back(a);
    }
  }

  const fs::path projectFile = config.contentRoot / "project.json";
  if (!fs::is_regular_file(projectFile)) {
    std::cerr << "revista: no project.json in " << config.contentRoot << "\n";
    return 2;
  }
  {
    std::string error;
    if (!engine::ReadJsonFile(projectFile, error)) {
      std::cerr << "revista: " << projectFile.string() << ": " << error << "\n";
      return 1;
    }
  }
  // Generated media: the folders given, or else those this build generated for the product's content
  // (found from where the program is, not from a path fixed when it was built).
  std::error_code sameEc;
  const bool productContent = !contentGiven || fs::equivalent(config.contentRoot, REVISTA_DEFAULT_CONTENT, sameEc);
  if (config.overlayRoots.empty() && productContent) {
    if (auto media = GeneratedBesideTheProgram()) config.overlayRoots.push_back(*media);
    else std::cerr << "revista: no generated media found (run `make content`, or give --overlay DIR)\n";
  } else if (config.overlayRoots.empty() && fs::is_directory(config.contentRoot / "make")) {
    // Content whose films and sounds are made from recipes, run without them: say where they are looked for.
    std::cerr << "revista: the films and sounds of " << config.contentRoot.string()
              << " are generated media and none were given; they are looked for in its own folders and in\n"
              << "  folders given with --overlay DIR (tools/generate.py --content DIR --out DIR makes them)\n";
  }

  config.headless = headless || check;
  config.fixedFrames = headless || check;
  if (autoplayWrong && autoplay.empty()) Fail("--autoplay-wrong needs --autoplay GAME");
  // The check runs every scene: no sound device, and a data folder of its own unless one is given, so
  // the scenes it runs change nothing of the user's.
  std::optional<fs::path> checkData;
  if (check) {
    config.virtualAudio = true;
    if (config.dataDir.empty()) {
      checkData = fs::temp_directory_path() / ("revista-check-" + std::to_string(::getpid()));
      config.dataDir = *checkData;
    }
  }
  // The player's own frame bound ends an automatic run.
  if (config.headless && frames < 0 && !check && autoplay.empty()) {
    frames = 480;  // long enough to reach the main menu behind the logo film
    if (screenshot.empty()) screenshot = "revista-headless.png";
  }
  if (!screenshot.empty() && !check && !CanWrite(screenshot)) {
    std::cerr << "revista: cannot write the screenshot to " << screenshot << "\n";
    return 1;
  }

  engine::Engine engine(config);
  engine::TraceStart("engine", "made");
  if (check) {
    const auto problems = engine::SceneLoader::CheckContent();
    for (const auto& p : problems) std::cout << p.ToString() << "\n";
    // Then every scene runs for a moment, and what a finger taps there is measured.
    std::vector<std::string> grownUp;
    const auto targets = app::CheckTapTargets(engine, &grownUp);
    for (const auto& t : targets) std::cout << t << "\n";
    if (!grownUp.empty()) {
      std::cout << "content check: targets not held to a child's finger (screens for grown-ups):";
      for (const auto& g : grownUp) std::cout << " " << g;
      std::cout << "\n";
    }
    const size_t count = problems.size() + targets.size();
    std::cout << (count == 0 ? "content check: no problems\n"
                             : "content check: " + std::to_string(count) + " problem(s)\n");
    engine.Shutdown();
    if (checkData) {
      std::error_code ec;
      fs::remove_all(*checkData, ec);
    }
    return count == 0 ? 0 : 1;
  }
  // One run per data folder: two would overwrite each other's settings. The lock goes with the process.
  std::unique_ptr<engine::FolderLock> dataLock;
  {
    const fs::path data = engine::Paths::persistentDataPath();
    std::string error;
    switch (engine::FolderLock::TryAcquire(data, dataLock, &error)) {
      case engine::FolderLock::Result::Acquired: break;
      case engine::FolderLock::Result::InUse: {
        engine::Log::Error("The data folder " + data.string() + " is in use by another run of the program.");
        std::cerr << "revista: the data folder " << data.string()
                  << " is in use by another run; close that one first (or give another --data-dir)\n";
        if (engine::NativeDialogs::supported()) {
          try {
            engine::NativeDialogs::ShowError("Revista", "Revista este deja deschisă.\n\nÎnchide cealaltă fereastră a "
                                                        "Revistei, apoi pornește-o din nou.");
          } catch (const std::exception&) {
            // The console line above says it.
          }
        }
        return 3;
      }
      case engine::FolderLock::Result::Failed:
        // A folder that cannot even hold the lock file (read-only): the run goes on, unguarded.
        engine::Log::Warning("The data folder cannot be locked (" + error + "); another run could use it too.");
        break;
    }
  }
  if (!autoplay.empty() && !engine::SceneManager::SceneExists(autoplay)) {
    std::cerr << "revista: no game scene named \"" << autoplay << "\"\n";
    return 2;
  }
  if (!scene.empty() && !engine::SceneManager::SceneExists(scene)) {
    std::cerr << "revista: no scene named \"" << scene << "\"; the scenes are:";
    for (const std::string& s : engine::SceneManager::AllSceneNames()) std::cerr << " " << s;
    std::cerr << "\n";
    return 2;
  }

  // Once the program's code is loaded, before the first scene.
  AndroidInit::DisableAnalytcs();
  const std::string first = scene.empty() ? engine.project().firstScene : scene;
  bool firstLoaded = false;
  engine::SceneManager::sceneLoaded().Add([&](const std::string& name) { firstLoaded = firstLoaded || name == first; });
  engine.Boot(scene.empty());
  if (!scene.empty()) engine::SceneManager::LoadScene(scene);
  if (!autoplay.empty()) {
    AutoPlayer::Options options;
    options.wrongFirst = autoplayWrong;
    // In a window, a pause before each tap lets a person follow it, and the conclusion is heard out.
    options.thinkSeconds = config.headless ? 0.0f : 0.6f;
    options.showTaps = !config.headless;
    options.hearConclusionToEnd = true;
    options.quitWhenOver = true;
    options.seed = 1;
    AutoPlayer::Play(autoplay, options);
  }
  // The first scene is in place once the first frame has ended (at once for the project's first scene).
  int code = 0;
  long ran = 0;
  if (!firstLoaded && frames != 0) {
    engine.Run(1);
    ran = 1;
  }
  if (!firstLoaded) {
    std::cerr << "revista: the scene \"" << first << "\" could not be loaded (the log says why)\n";
    code = 1;
  } else {
    engine.Run(frames < 0 ? -1 : frames - ran);
  }
  if (!autoplay.empty()) {
    const AutoPlayer* player = AutoPlayer::Current();
    if (!player) {
      std::cerr << "revista: the auto-player went away\n";
      code = 1;
    } else {
      std::cout << "autoplay: " << player->Summary() << "\n";
      for (const std::string& e : player->report().errors) std::cout << "autoplay: logged error: " << e << "\n";
      // Errors of the run are listed; the exit code says whether the game was played to its end.
      if (player->state() != AutoPlayer::State::Done) code = 1;
    }
  }
  if (code == 0 && !screenshot.empty()) {
    bool written = false;
    bool drawing = false;
    for (engine::Subsystem* s : engine.subsystems()) {
      drawing = drawing || std::string(s->name()) == "render";
      written = written || s->Screenshot(screenshot);
    }
    if (written) {
      std::cout << "screenshot: " << screenshot << "\n";
    } else if (drawing) {
      std::cerr << "revista: cannot write the screenshot to " << screenshot << "\n";
      code = 1;
    } else {
      std::cout << "screenshot: nothing draws yet, none written\n";
    }
  }
  engine.Shutdown();
  return code;
}
