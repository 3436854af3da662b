// Leaks 77 bytes on purpose: run with the tests' sanitizer options it must end in a leak report.
// The block is made on a thread that then ends, so no stale copy of its address is left in a register
// or on a live stack for the leak check to find (it scans the stacks of running threads only).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

void* volatile g_sink = nullptr;

namespace {
void Leak() {
  void* p = std::malloc(77);
  std::memset(p, 1, 77);
  g_sink = p;
  g_sink = nullptr;
}
}  // namespace

int main() {
  std::thread(Leak).join();
  std::puts("leak self-test: 77 bytes leaked");
  return 0;
}
