#include "engine/testing/guarded_memory.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

namespace engine::testing {
namespace {

// Blocks under this size are SDL's small bookkeeping; pixels and vertex buffers are larger.
constexpr size_t kLarge = 16 * 1024;
// Far reads of a broken rasteriser land megabytes away: the fences are wide (address space only).
constexpr size_t kFence = size_t{64} << 20;

struct Block {
  char* base;
  size_t total;
  size_t size;
};

struct Fence {
  std::mutex lock;
  std::map<void*, Block> blocks;
  long handedOut = 0;
  SDL_malloc_func malloc = nullptr;
  SDL_calloc_func calloc = nullptr;
  SDL_realloc_func realloc = nullptr;
  SDL_free_func free = nullptr;
};
Fence& F() {
  static Fence* f = new Fence;  // outlives every static that SDL frees at exit
  return *f;
}

size_t Page() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

void* Guarded(size_t size) {
  const size_t page = Page();
  const size_t body = (size + page - 1) / page * page;
  const size_t total = kFence + body + kFence;
  void* m = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  char* base = static_cast<char*>(m);
  if (mprotect(base + kFence, body, PROT_READ | PROT_WRITE) != 0) {
    munmap(m, total);
    return nullptr;
  }
  // The block ends (16-byte aligned) against the fence after it.
  char* p = base + kFence + body - (size + 15) / 16 * 16;
  Fence& f = F();
  std::lock_guard g(f.lock);
  f.blocks[p] = {base, total, size};
  ++f.handedOut;
  return p;
}

bool Release(void* p) {
  Fence& f = F();
  Block b{};
  {
    std::lock_guard g(f.lock);
    auto it = f.blocks.find(p);
    if (it == f.blocks.end()) return false;
    b = it->second;
    f.blocks.erase(it);
  }
  munmap(b.base, b.total);
  return true;
}

size_t SizeOf(void* p) {
  Fence& f = F();
  std::lock_guard g(f.lock);
  auto it = f.blocks.find(p);
  return it == f.blocks.end() ? 0 : it->second.size;
}

void* SDLCALL Malloc(size_t n) { return n >= kLarge ? Guarded(n) : F().malloc(n); }
void* SDLCALL Calloc(size_t count, size_t each) {
  if (each && count > static_cast<size_t>(-1) / each) return nullptr;
  const size_t n = count * each;
  return n >= kLarge ? Guarded(n) : F().calloc(count, each);  // fresh mappings are zeroed
}
void SDLCALL Free(void* p) {
  if (p && !Release(p)) F().free(p);
}
void* SDLCALL Realloc(void* p, size_t n) {
  if (!p) return Malloc(n);
  const size_t old = SizeOf(p);
  if (!old) {
    // SDL's own block: its size is unknown here, so SDL's own function moves it.
    return F().realloc(p, n);
  }
  void* q = Malloc(n);
  if (!q) return nullptr;
  std::memcpy(q, p, old < n ? old : n);
  Release(p);
  return q;
}

}  // namespace

void GuardSdlMemory() {
  Fence& f = F();
  if (f.malloc) return;
  SDL_GetMemoryFunctions(&f.malloc, &f.calloc, &f.realloc, &f.free);
  SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free);
}

long GuardedSdlBlocks() {
  Fence& f = F();
  std::lock_guard g(f.lock);
  return f.handedOut;
}

}  // namespace engine::testing
