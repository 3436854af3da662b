#pragma once
// A field of this process's /proc/self/status in kB (VmRSS, VmHWM), for the plain programs' memory figures.
#include <cstdlib>
#include <fstream>
#include <string>

inline long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string k = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(k, 0) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
  return 0;
}
