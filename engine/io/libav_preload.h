#pragma once
// Maps the media libraries on a worker of their own, once (see engine/io/libav.h); returns at once.
namespace engine::libav {
void Preload();
}
