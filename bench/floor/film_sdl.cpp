// The floor of a film playing: plain SDL and libav in the app's 1280 x 720 window. The film's pictures are
// decoded with the same decoder settings as the app (a few frame and slice threads), put into a planar YUV
// streaming texture (the way libav's pictures go to SDL as they come; the app interleaves the chroma first,
// NV12, which draws from two planes instead of three) and drawn over the whole window, scaled smoothly, when their time comes; its sound is decoded and
// resampled to 48 kHz stereo float as the app does, and queued to the audio device when there is one
// (dropped otherwise, as there is no one to hear it). Plays SECONDS of the film (or all of it) and prints
// "floor_film <frames shown> <peak kB> <resident kB at the end>" on standard output.
// usage: floor_film_sdl FILM [SECONDS]
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "proc_status.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: floor_film_sdl FILM [SECONDS]\n");
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 1e9;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, argv[1], nullptr, nullptr) < 0 || avformat_find_stream_info(fmt, nullptr) < 0) return 1;
  const AVCodec* vcodec = nullptr;
  const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &vcodec, 0);
  if (vs < 0) return 1;
  AVCodecContext* vdec = avcodec_alloc_context3(vcodec);
  avcodec_parameters_to_context(vdec, fmt->streams[vs]->codecpar);
  vdec->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  vdec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (avcodec_open2(vdec, vcodec, nullptr) < 0) return 1;
  const AVCodec* acodec = nullptr;
  int as = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vs, &acodec, 0);
  AVCodecContext* adec = nullptr;
  SwrContext* swr = nullptr;
  if (as >= 0 && acodec) {
    adec = avcodec_alloc_context3(acodec);
    avcodec_parameters_to_context(adec, fmt->streams[as]->codecpar);
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    if (avcodec_open2(adec, acodec, nullptr) < 0 ||
        swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, 48000, &adec->ch_layout, adec->sample_fmt, adec->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(swr) < 0)
      as = -1;
  } else {
    as = -1;
  }

  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return 1;
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, vdec->width, vdec->height);
  if (!tex) return 1;
  // Scaled smoothly to the window, as the app shows a film (nearest pixels would show it blocky).
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  SDL_AudioDeviceID audio = 0;
  if (as >= 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, got{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    audio = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (audio) SDL_PauseAudioDevice(audio, 0);
  }

  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVFrame* pending = av_frame_alloc();
  SwsContext* sws = nullptr;
  std::vector<uint8_t> yuv;
  std::vector<float> sound;
  const double vtb = av_q2d(fmt->streams[vs]->time_base);
  bool havePending = false, ended = false, quit = false;
  int shown = 0;
  auto decodeAudio = [&] {
    while (avcodec_receive_frame(adec, frame) == 0) {
      const int room = swr_get_out_samples(swr, frame->nb_samples);
      sound.resize(static_cast<size_t>(room) * 2);
      auto* dst = reinterpret_cast<uint8_t*>(sound.data());
      const int n = swr_convert(swr, &dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      if (audio && n > 0) SDL_QueueAudio(audio, sound.data(), static_cast<Uint32>(n) * 2 * sizeof(float));
      av_frame_unref(frame);
    }
  };
  // The next picture of the film into `pending`; false at the end.
  auto nextPicture = [&] {
    for (;;) {
      if (avcodec_receive_frame(vdec, pending) == 0) return true;
      if (ended) return false;
      if (av_read_frame(fmt, pkt) < 0) {
        ended = true;
        avcodec_send_packet(vdec, nullptr);
        continue;
      }
      if (pkt->stream_index == vs) {
        avcodec_send_packet(vdec, pkt);
      } else if (pkt->stream_index == as) {
        avcodec_send_packet(adec, pkt);
        decodeAudio();
      }
      av_packet_unref(pkt);
    }
  };
  const Uint64 start = SDL_GetTicks64();
  while (!quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    const double now = (SDL_GetTicks64() - start) / 1000.0;
    if (now >= seconds) break;
    if (!havePending && !(havePending = nextPicture())) break;
    const double due = pending->best_effort_timestamp == AV_NOPTS_VALUE ? now : pending->best_effort_timestamp * vtb;
    if (due > now) {
      SDL_Delay(static_cast<Uint32>(std::min(10.0, (due - now) * 1000)));
      continue;
    }
    if (pending->format == AV_PIX_FMT_YUV420P || pending->format == AV_PIX_FMT_YUVJ420P) {
      SDL_UpdateYUVTexture(tex, nullptr, pending->data[0], pending->linesize[0], pending->data[1], pending->linesize[1],
                           pending->data[2], pending->linesize[2]);
    } else {
      const int w = vdec->width, h = vdec->height;
      yuv.resize(static_cast<size_t>(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, w, h, 1)));
      uint8_t* dst[4];
      int pitch[4];
      av_image_fill_arrays(dst, pitch, yuv.data(), AV_PIX_FMT_YUV420P, w, h, 1);
      sws = sws_getCachedContext(sws, pending->width, pending->height, static_cast<AVPixelFormat>(pending->format), w, h,
                                 AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
      sws_scale(sws, pending->data, pending->linesize, 0, pending->height, dst, pitch);
      SDL_UpdateYUVTexture(tex, nullptr, dst[0], pitch[0], dst[1], pitch[1], dst[2], pitch[2]);
    }
    av_frame_unref(pending);
    havePending = false;
    SDL_RenderClear(r);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_RenderPresent(r);
    if (shown++ == 0) {  // the app's own mark of a film's first frame
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      std::fprintf(stderr, "trace film first_frame %.3f\n", ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
    }
  }
  std::printf("floor_film %d %ld %ld\n", shown, StatusKb("VmHWM"), StatusKb("VmRSS"));
  std::fflush(stdout);
  if (audio) SDL_CloseAudioDevice(audio);
  sws_freeContext(sws);
  swr_free(&swr);
  av_frame_free(&frame);
  av_frame_free(&pending);
  av_packet_free(&pkt);
  avcodec_free_context(&vdec);
  if (adec) avcodec_free_context(&adec);
  avformat_close_input(&fmt);
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
