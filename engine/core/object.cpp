/*
 * Numbers objects from 1 and clears their shared life flag on destruction.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextId{0};
}

Object::Object() : life_(std::make_shared<detail::Life>()), id_(++g_nextId) {}
Object::~Object() { life_->alive = false; }

}  // namespace engine
