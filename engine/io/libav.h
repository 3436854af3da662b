#pragma once
// FFmpeg, loaded when first needed instead of with the program: its libraries and the ones they pull in
// are about a hundred and fifty, and mapping them at launch costs tens of milliseconds before the first
// frame. Preload() maps them on a worker after the first frame, so the first film or sound does not wait.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "engine/io/libav_preload.h"

namespace engine::libav {

#define ENGINE_LIBAV_FUNCTIONS(X)                                                                              \
  X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_find_best_stream) X(av_frame_alloc)           \
  X(av_frame_free) X(av_frame_unref) X(av_guess_frame_rate) X(av_image_copy_plane) X(av_log_set_level)        \
  X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_read_frame) X(av_seek_frame) X(av_strerror)    \
  X(avcodec_alloc_context3) X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2)                 \
  X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet) X(avformat_close_input)    \
  X(avformat_find_stream_info) X(avformat_open_input) X(sws_scale) X(swr_alloc_set_opts2) X(swr_close)        \
  X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init) X(sws_getCachedContext) X(sws_freeContext)

struct Api {
#define ENGINE_LIBAV_MEMBER(name) decltype(&::name) name = nullptr;
  ENGINE_LIBAV_FUNCTIONS(ENGINE_LIBAV_MEMBER)
#undef ENGINE_LIBAV_MEMBER
};

// The functions, loaded on the first call (from any thread); null when the libraries cannot be loaded,
// with the reason in *why.
const Api* Load(std::string* why = nullptr);
// The loaded functions; only after Load() returned them.
inline const Api& Get() { return *Load(); }

}  // namespace engine::libav
