// Film playback on generated films, headless with fixed frames: the film clock is the engine clock, so
// which picture shows at which frame is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"
#include "test_film.h"

namespace engine {
namespace {

using testing::Harness;
using testing::MakeFilm;

// The lists run in parallel: events[i] came with codes[i] on threads[i], until a test clears one
// of them alone. The handler holds a pointer to this Recorder, so it must stay at its address
// while the player can raise events.
struct Recorder {
  std::vector<VideoEvent> events;
  std::vector<VideoErrorCode> codes;
  std::vector<std::thread::id> threads;
  void Attach(VideoPlayer& p) {
    p.events.Add([this](VideoPlayer&, VideoEvent e, VideoErrorCode c) {
      events.push_back(e);
      codes.push_back(c);
      threads.push_back(std::this_thread::get_id());
    });
  }
  int Count(VideoEvent e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

VideoPlayer* MakePlayer(Harness& h) { return h.Create("Film")->AddComponent<VideoPlayer>(); }

TEST(VideoPlayer, PlaysAFilmFrameExactlyWithEventsInOrder) {
  const auto film = MakeFilm("two.mp4", 2);
  Harness h;
  auto* p = MakePlayer(h);
  Recorder rec;
  rec.Attach(*p);
  ASSERT_TRUE(p->OpenMedia(film.string()));
  // OpenMedia only accepts the request; the film becomes ready, and its events arrive, in the step
  // that follows.
  EXPECT_FALSE(p->isReady());
  h.Step();
  ASSERT_EQ(rec.events, (std::vector<VideoEvent>{VideoEvent::ReadyToPlay, VideoEvent::Started, VideoEvent::FirstFrameReady}));
  EXPECT_TRUE(p->isReady());
  EXPECT_TRUE(p->isPlaying());
  EXPECT_NEAR(p->duration(), 2.0, 0.05);
  EXPECT_NEAR(p->frameRate(), 25.0, 1e-9);
  EXPECT_EQ(p->width(), 160);
  EXPECT_EQ(p->height(), 120);
  ASSERT_NE(p->currentFrame(), nullptr);
  EXPECT_EQ(p->currentFrame()->index, 0);

  // Frame k of the engine (60 a second) shows film frame floor(k * 25 / 60).
  std::int64_t lastIndex = 0;
  // Counts the steps after the opening one, which left the clock at 0. At k = 12 the clock reads
  // 0.2 s and the picture is floor(12 * 25 / 60) = 5. The limit of 400 ends the loop if the film
  // never finishes; two seconds need about 120.
  int k = 0;
  while (!p->isFinished() && k < 400) {
    h.Step();
    ++k;
    ASSERT_NE(p->currentFrame(), nullptr);
    // The finishing step is left to the checks after the loop, because its clock reads the film's
    // duration and not necessarily k / 60.
    if (p->isFinished()) break;
    EXPECT_NEAR(p->time(), k / 60.0, 1e-9) << k;
    EXPECT_EQ(p->currentFrame()->index, static_cast<std::int64_t>(std::floor(k * 25.0 / 60.0 + 1e-9))) << k;
    lastIndex = p->currentFrame()->index;
  }
  ASSERT_TRUE(p->isFinished());
  // The film finishes on the first step whose clock reaches the duration: 2.0 * 60 gives step 120.
  // The small subtraction keeps a product a hair above 120 from being rounded up to 121.
  EXPECT_EQ(k, static_cast<int>(std::ceil(p->duration() * 60 - 1e-9)));
  EXPECT_EQ(rec.events.back(), VideoEvent::FinishedPlaying);
  EXPECT_EQ(rec.Count(VideoEvent::FinishedPlaying), 1);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_DOUBLE_EQ(p->time(), p->duration());
  // Every picture of the film was shown once, the last one too (the decoder was flushed at the end).
  EXPECT_EQ(p->currentFrame()->index, 49);
  // With a duration of 2.0 the last step before the end is k = 119, and 119 * 25 / 60 = 49.58
  // shows picture 49. A duration of 1.95 ends at step 117, where the step before shows 48, so that
  // passes too.
  EXPECT_GE(lastIndex, 48);
  EXPECT_EQ(p->framesShown(), 50);
  h.Step(5);
  EXPECT_EQ(rec.Count(VideoEvent::FinishedPlaying), 1);
  // Events must arrive on the thread that steps the engine, so that handlers can touch engine
  // objects without locking.
  for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// The handler calls Play twice during the opening step, once from each event. The second call must
// neither raise Started again nor restart the clock.
TEST(VideoPlayer, PlayIsIdempotentFromBothReadyEvents) {
  const auto film = MakeFilm("two.mp4", 2);
  Harness h;
  auto* p = MakePlayer(h);
  Recorder rec;
  rec.Attach(*p);
  p->events.Add([p](VideoPlayer& vp, VideoEvent e, VideoErrorCode) {
    (void)p;
    if (e == VideoEvent::ReadyToPlay || e == VideoEvent::FirstFrameReady) vp.Play();
  });
  p->OpenMedia(film.string(), false);
  h.Step();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->time(), 0.0);
  h.Step(30);
  EXPECT_EQ(rec.Count(VideoEvent::Started), 1);
  EXPECT_EQ(rec.Count(VideoEvent::ReadyToPlay), 1);
  EXPECT_EQ(rec.Count(VideoEvent::FirstFrameReady), 1);
  // After an automatic start, k further steps read k / 60. Here one step is lost because Play came
  // from a handler, so 30 steps read 29 / 60.
  EXPECT_NEAR(p->time(), 29 / 60.0, 1e-9);  // the frame after Play starts the clock
  p->Play();
  h.Step();
  EXPECT_NEAR(p->time(), 30 / 60.0, 1e-9);
}

TEST(VideoPlayer, SeekLandsWithinOneFrame) {
  const auto film = MakeFilm("two.mp4", 2);
  Harness h;
  auto* p = MakePlayer(h);
  p->OpenMedia(film.string());
  h.Step();
  // Paused, the steps below carry out the seek without moving the clock, so the time can be
  // compared with the target exactly.
  p->Pause();
  // The targets jump both ways. 0.52 and 1.96 fall on the starts of pictures 13 and 49, and 1.3
  // falls in the middle of picture 32.
  for (double target : {1.0, 0.52, 1.96, 0.0, 1.3}) {
    p->Seek(target);
    h.Step();
    EXPECT_DOUBLE_EQ(p->time(), target);
    ASSERT_NE(p->currentFrame(), nullptr);
    // The picture shown is the one whose time span holds the target.
    EXPECT_LE(p->currentFrame()->time, target + 1e-6) << target;
    EXPECT_GT(p->currentFrame()->time + 1 / 25.0, target) << target;
    // The added 1e-6 keeps a target on a picture's start, such as 0.52 * 25 = 13, from being
    // rounded down to the picture before.
    EXPECT_EQ(p->currentFrame()->index, static_cast<std::int64_t>(std::floor(target * 25 + 1e-6))) << target;
  }
  // While playing: the clock goes on from the target.
  p->Play();
  h.Step();
  p->Seek(0.5);
  h.Step();
  // The step that carries out the seek also advances the clock by one frame. 0.5167 s * 25 = 12.9,
  // so picture 12 shows.
  EXPECT_NEAR(p->time(), 0.5 + 1 / 60.0, 1e-9);
  EXPECT_EQ(p->currentFrame()->index, 12);
  // Past the end is the end.
  p->Seek(10);
  h.Step();
  EXPECT_TRUE(p->isFinished());
  EXPECT_DOUBLE_EQ(p->time(), p->duration());
  // Play at the end starts over.
  p->Play();
  // A restarted clock is only a step or two past zero here, while one that carried on from the end
  // would still read about 2 s.
  h.Step(2);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_LT(p->time(), 0.1);
}

TEST(VideoPlayer, StopThenPlayReopensTheFilm) {
  const auto film = MakeFilm("two.mp4", 2);
  Harness h;
  auto* p = MakePlayer(h);
  Recorder rec;
  rec.Attach(*p);
  p->OpenMedia(film.string());
  h.Step(40);
  // Stop acts at once: the clock, the picture and the ready state are reset before another step
  // runs.
  p->Stop();
  EXPECT_FALSE(p->isReady());
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->time(), 0.0);
  EXPECT_EQ(p->currentFrame(), nullptr);
  h.Step(3);
  // Drops what the first opening raised, so the comparison below sees only the reopening, which
  // must go through the full opening sequence again.
  rec.events.clear();
  p->Play();
  h.Step();
  EXPECT_EQ(rec.events, (std::vector<VideoEvent>{VideoEvent::ReadyToPlay, VideoEvent::Started, VideoEvent::FirstFrameReady}));
  EXPECT_EQ(p->currentFrame()->index, 0);
  // Twelve steps after the opening one give 12 * 25 / 60 = 5.
  h.Step(12);
  EXPECT_EQ(p->currentFrame()->index, 5);
  // Closing forgets the film: Play has nothing to open.
  p->CloseMedia();
  h.Step();
  EXPECT_EQ(rec.events.back(), VideoEvent::Closed);
  EXPECT_EQ(p->path(), "");
  p->Play();
  h.Step();
  EXPECT_FALSE(p->isReady());
}

TEST(VideoPlayer, BadFilesRaiseTheErrorEventWithANamedCode) {
  Harness h;
  const auto dir = h.userRoot() / "films";
  std::filesystem::create_directories(dir);
  {
    std::ofstream junk(dir / "corrupt.mp4", std::ios::binary);
    // Arithmetic noise in place of random bytes, so the file is the same in every run.
    for (int i = 0; i < 5000; ++i) junk.put(static_cast<char>((i * 7919) % 251));
  }
  // The file exists but holds no bytes, so the expected code is LoadFailed and not FileNotFound.
  std::ofstream(dir / "empty.mp4").close();
  {
    // A real film cut to its first few kilobytes: the header is gone with the rest.
    std::ifstream in(MakeFilm("two.mp4", 2), std::ios::binary);
    std::vector<char> head(3000);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Writes gcount() bytes, the number really read, so a film shorter than 3000 bytes would not
    // be padded with zeros.
    std::ofstream(dir / "cut.mp4", std::ios::binary).write(head.data(), in.gcount());
  }
  struct Case {
    std::string path;
    VideoErrorCode code;
  } cases[] = {
      {(dir / "missing.mp4").string(), VideoErrorCode::FileNotFound},
      {"no-such-film.mp4", VideoErrorCode::FileNotFound},
      {"../../etc/passwd", VideoErrorCode::InvalidPath},
      {"", VideoErrorCode::InvalidPath},
      {(dir / "corrupt.mp4").string(), VideoErrorCode::LoadFailed},
      {(dir / "empty.mp4").string(), VideoErrorCode::LoadFailed},
  };
  auto* p = MakePlayer(h);
  Recorder rec;
  rec.Attach(*p);
  // One player goes through all the cases, so each error must also leave it able to take the next
  // path. Events and codes are both cleared to keep front() tied to the current case.
  for (const auto& c : cases) {
    rec.events.clear();
    rec.codes.clear();
    p->OpenMedia(c.path);
    h.Step(2);
    ASSERT_EQ(rec.events, std::vector<VideoEvent>{VideoEvent::Error}) << c.path;
    EXPECT_EQ(rec.codes.front(), c.code) << c.path << ": " << VideoErrorName(rec.codes.front());
    EXPECT_FALSE(p->isReady());
    EXPECT_FALSE(p->isPlaying());
    p->Play();  // nothing to play; no crash
    h.Step();
  }
  EXPECT_STREQ(VideoErrorName(VideoErrorCode::FileNotFound), "FileNotFound");
  // A cut film either fails to open or plays what there is and ends: never hangs, never crashes.
  rec.events.clear();
  p->OpenMedia((dir / "cut.mp4").string());
  // 200 steps are 3.3 s of engine time, more than the whole two-second film would need.
  h.Step(200);
  ASSERT_FALSE(rec.events.empty());
  EXPECT_TRUE(rec.events.back() == VideoEvent::Error || rec.events.back() == VideoEvent::FinishedPlaying);
}

TEST(VideoPlayer, RelativePathsComeFromTheAssetsFolder) {
  const auto overlay = testing::FilmDir() / "overlay";
  std::filesystem::create_directories(overlay / "assets" / "films");
  // The film folder lasts as long as the process. When gtest repeats the test, the copy is already
  // there, and copy_file would throw without overwrite_existing.
  std::filesystem::copy_file(MakeFilm("two.mp4", 2), overlay / "assets" / "films" / "logo.mp4",
                             std::filesystem::copy_options::overwrite_existing);
  Harness::Options o;
  o.overlays.push_back(overlay);
  Harness h(o);
  auto* p = MakePlayer(h);
  ASSERT_TRUE(p->OpenMedia("films/logo.mp4"));
  h.Step();
  EXPECT_TRUE(p->isReady());
  EXPECT_TRUE(p->isPlaying());
}

TEST(VideoPlayer, FilmSoundGoesThroughTheMixerAtItsVolume) {
  const auto film = MakeFilm("two.mp4", 2);
  Harness h;
  auto* p = MakePlayer(h);
  p->OpenMedia(film.string());
  h.Step();
  ASSERT_TRUE(p->hasAudio());
  h.Step(10);
  // The tone is a sine of amplitude 0.5, so its peak is 0.5 and its rms 0.5 / sqrt(2) = 0.354. The
  // tolerances leave room for what lossy AAC coding changes.
  EXPECT_NEAR(Audio::masterLevels().peak, 0.5f, 0.06f);
  EXPECT_NEAR(Audio::masterLevels().rms, 0.5f / std::sqrt(2.0f), 0.05f);
  p->SetVolume(0.5f);
  h.Step(2);
  EXPECT_NEAR(Audio::masterLevels().peak, 0.25f, 0.04f);
  p->Pause();
  h.Step();
  EXPECT_EQ(Audio::masterLevels().peak, 0.0f);
  p->Play();
  h.Step(2);
  EXPECT_GT(Audio::masterLevels().peak, 0.2f);
  // The sound keeps pace with the clock: no frame of the film's time goes without its samples.
  Audio::virtualDevice()->StartCapture();
  // Only 16 steps have run so far, so these 60 end well before the film does, at about step 120.
  h.Step(60);
  const auto& cap = Audio::virtualDevice()->captured();
  // At 48000 samples a second, one of 60 frames takes 800 samples for each of the two channels:
  // 1600 values a frame, 96000 in all.
  ASSERT_EQ(cap.size(), 60u * 800 * 2);
  for (std::size_t block = 0; block < 60; ++block) {
    double sum = 0;
    for (std::size_t i = block * 1600; i < (block + 1) * 1600; ++i) sum += cap[i] * cap[i];
    // The expected rms is 0.177. If a quarter of a block were silent it would drop to about 0.153,
    // outside the tolerance, so even a short gap shows.
    EXPECT_NEAR(std::sqrt(sum / 1600), 0.5 * 0.5 / std::sqrt(2.0), 0.02) << "frame " << block;  // at volume 0.5
  }
  Destroy(&p->sceneObject());
  h.Step();
  EXPECT_EQ(Audio::masterLevels().peak, 0.0f);
}

TEST(VideoPlayer, SilentFilmAndDisplaySurface) {
  const auto film = MakeFilm("silent.mp4", 1, true);
  Harness h;
  auto* p = MakePlayer(h);
  auto* surface = h.Create("Surface")->AddComponent<ui::RawImage>();
  p->targetImage = surface;
  p->SetBackend(VideoBackend::MediaPlayer);  // accepted, no effect here
  p->OpenMedia(film.string());
  h.Step();
  EXPECT_FALSE(p->hasAudio());
  ASSERT_TRUE(p->texture());
  EXPECT_TRUE(p->texture()->isVideo());
  EXPECT_EQ(p->texture()->width(), 160);
  EXPECT_EQ(surface->texture, p->texture());
  // A one-second film needs about 60 steps; 100 leaves a margin without waiting forever.
  EXPECT_TRUE(h.StepUntil([&] { return p->isFinished(); }, 100));
}

// The picture goes to the screen as the film has it: each half of a red | blue film shows its own colour
// (the chroma of the two halves is not mixed up or swapped on its way through the decoder and the texture).
TEST(VideoPlayer, AFilmsColoursReachTheScreen) {
  const auto film = MakeFilm("halves.mp4", 1, true, "color=c=red:size=80x120:rate=25", "pad=160:120:0:0:blue");
  Harness h;
  auto* canvas = h.Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  SceneObject* screen = SceneObject::Create("Surface");
  screen->transform().SetParent(&canvas->transform(), false);
  screen->AddComponent<ui::RectTransform>()->Stretch();
  auto* surface = screen->AddComponent<ui::RawImage>();
  auto* p = MakePlayer(h);
  p->targetImage = surface;
  p->OpenMedia(film.string());
  h.Step();
  ASSERT_NE(p->currentFrame(), nullptr);
  // Red is Y 81, U 90, V 240 and blue Y 41, U 240, V 110 (BT.601, limited range), within the coding's loss.
  const VideoFrame& f = *p->currentFrame();
  ASSERT_EQ(static_cast<int>(f.uv.size()), f.uvPitch() * f.chromaHeight());
  const std::size_t row = static_cast<std::size_t>(f.chromaHeight() / 2) * f.uvPitch();
  EXPECT_NEAR(f.uv[row + 2 * 20], 90, 8);
  EXPECT_NEAR(f.uv[row + 2 * 20 + 1], 240, 8);
  EXPECT_NEAR(f.uv[row + 2 * 60], 240, 8);
  EXPECT_NEAR(f.uv[row + 2 * 60 + 1], 110, 8);
  h.Step();
  const auto img = h.Capture();
  const Color32 left = img.At(img.width / 4, img.height / 2), right = img.At(img.width * 3 / 4, img.height / 2);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.g, 40);
  EXPECT_LT(left.b, 40);
  EXPECT_LT(right.r, 40);
  EXPECT_LT(right.g, 40);
  EXPECT_GT(right.b, 200);
}

TEST(VideoPlayer, DestroyedWhilePlayingOrOpening) {
  const auto film = MakeFilm("two.mp4", 2);
  Harness h;
  auto* a = MakePlayer(h);
  auto* b = MakePlayer(h);
  Recorder ra, rb;
  ra.Attach(*a);
  rb.Attach(*b);
  Ref<VideoPlayer> refA(a), refB(b);
  a->OpenMedia(film.string());
  b->OpenMedia(film.string());
  h.Step(5);
  ASSERT_TRUE(a->isPlaying());
  Destroy(&a->sceneObject());
  b->OpenMedia(film.string());  // destroyed while its decoder is still opening the film
  DestroyImmediate(&b->sceneObject());
  // Taken after both destroy calls but before any step, so an event delivered late by a decoder
  // still at work would show as a higher count.
  const size_t seenA = ra.events.size(), seenB = rb.events.size();
  h.Step(5);
  EXPECT_FALSE(refA);
  EXPECT_FALSE(refB);
  // Nothing more is heard from either, and a new player still plays the film to its end.
  EXPECT_LE(ra.events.size(), seenA);
  EXPECT_EQ(rb.events.size(), seenB);
  EXPECT_EQ(ra.Count(VideoEvent::Error) + rb.Count(VideoEvent::Error), 0);
  auto* c = MakePlayer(h);
  Recorder rc;
  rc.Attach(*c);
  ASSERT_TRUE(c->OpenMedia(film.string()));
  EXPECT_TRUE(h.StepUntil([&] { return c->isFinished(); }, 400));
  EXPECT_EQ(rc.Count(VideoEvent::FinishedPlaying), 1);
  EXPECT_EQ(rc.Count(VideoEvent::Error), 0);
}

}  // namespace
}  // namespace engine
