#pragma once
// Keeps what native libraries write straight to standard error (the sound back-end's probing, for
// one) off the console while it lives: the text goes into a temporary file that Take() returns.
#include <cstdio>
#include <string>

namespace engine {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Puts standard error back and returns what was written meanwhile (empty when nothing could be caught).
  std::string Take();

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

}  // namespace engine
