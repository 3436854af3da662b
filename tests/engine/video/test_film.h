#pragma once
// Films the video tests make once per run with the ffmpeg tool (through the engine's process runner).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/process.h"

namespace engine::testing {

inline const std::filesystem::path& FilmDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("revista-video-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("revista-video-test-" + std::to_string(::getpid())), ec);
    });
    return d;
  }();
  return dir;
}

// A film of the given length: a 160x120 test picture at 25 frames a second (or the picture of the given
// ffmpeg source, through the given filters) and, unless silent, a 440 Hz tone at half amplitude in stereo.
// Made once per name.
inline std::filesystem::path MakeFilm(const std::string& name, double seconds, bool silent = false,
                                      const std::string& picture = "testsrc2=size=160x120:rate=25",
                                      const std::string& filters = "") {
  const auto file = FilmDir() / name;
  if (std::filesystem::exists(file)) return file;
  std::vector<std::string> args = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                   picture + ":duration=" + std::to_string(seconds)};
  if (!silent) {
    const std::string tone = "0.5*sin(2*PI*440*t)";
    args.insert(args.end(), {"-f", "lavfi", "-i", "aevalsrc=" + tone + "|" + tone + ":s=48000:d=" + std::to_string(seconds),
                             "-c:a", "aac", "-b:a", "128k"});
  }
  if (!filters.empty()) args.insert(args.end(), {"-vf", filters});
  args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-pix_fmt", "yuv420p", file.string()});
  auto p = Process::Start("ffmpeg", args);
  EXPECT_TRUE(p) << "the ffmpeg tool is needed";
  if (!p) return file;
  EXPECT_TRUE(p->WaitForExit(60000));
  EXPECT_EQ(p->exitCode(), 0);
  return file;
}

}  // namespace engine::testing
