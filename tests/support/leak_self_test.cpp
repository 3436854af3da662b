// Leaks 77 bytes on purpose: run with the tests' sanitizer options it must end in a leak report.
#include <cstdio>
#include <cstdlib>
#include <cstring>

void* volatile g_sink = nullptr;

int main() {
  void* p = std::malloc(77);
  std::memset(p, 1, 77);
  g_sink = p;
  g_sink = nullptr;  // the only pointer is gone: the block is unreachable at exit
  std::puts("leak self-test: 77 bytes leaked");
  return 0;
}
