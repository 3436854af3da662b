#include "engine/io/libav.h"

#include <dlfcn.h>

#include <thread>

namespace engine::libav {
namespace {

struct Loaded {
  Api api;
  bool ok = false;
  std::string why;
};

Loaded Open() {
  Loaded l;
  // Each library by the major version the engine was built against, lower levels first.
  const std::string names[] = {
      "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
      "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
      "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
      "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
      "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
  };
  void* handles[5] = {};
  for (int i = 0; i < 5; ++i) {
    // Kept loaded for the rest of the run: decoders may run until the very end.
    handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* e = dlerror();
      l.why = "cannot load " + names[i] + (e ? std::string(": ") + e : std::string());
      return l;
    }
  }
  auto find = [&](const char* name) -> void* {
    for (void* h : handles)
      if (void* p = dlsym(h, name)) return p;
    return nullptr;
  };
#define ENGINE_LIBAV_FIND(name)                                       \
  l.api.name = reinterpret_cast<decltype(&::name)>(find(#name));      \
  if (!l.api.name) {                                                  \
    l.why = "the media libraries have no " #name;                     \
    return l;                                                         \
  }
  ENGINE_LIBAV_FUNCTIONS(ENGINE_LIBAV_FIND)
#undef ENGINE_LIBAV_FIND
  l.ok = true;
  return l;
}

const Loaded& Once() {
  static const Loaded loaded = Open();  // thread-safe first use
  return loaded;
}

}  // namespace

const Api* Load(std::string* why) {
  const Loaded& l = Once();
  if (!l.ok && why) *why = l.why;
  return l.ok ? &l.api : nullptr;
}

void Preload() {
  // Joined at exit, so the program never ends in the middle of loading.
  struct Worker {
    std::thread t{[] { Once(); }};
    ~Worker() {
      if (t.joinable()) t.join();
    }
  };
  static Worker worker;
}

}  // namespace engine::libav
