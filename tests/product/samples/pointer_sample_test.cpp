// The pointer sample: each picture says its name through the "VOICE" layer when tapped, the top-most
// one where they overlap.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "framework/sound/sound_manager.h"

using namespace engine;
using KivUtils::Sound::SoundManager;

namespace {

TEST(PointerSample, TappedPicturesSayTheirNames) {
  Harness h(Harness::ProductContent());
  h.LoadScene("PointerSample");
  h.Step();
  struct Case {
    Vec2 at;
    const char* name;
  } cases[] = {{{-4.2f, 1.0f}, "soare"}, {{-0.8f, 0.4f}, "casuta"}, {{3.2f, -2.2f}, "ursulet"},
               {{1.9f, -1.3f}, "ursulet"}};  // where the bear (front3) covers the house (world2)
  for (const auto& c : cases) {
    SoundManager::getInstance()->StopAll();
    h.Tap(c.at);
    const auto playing = SoundManager::getInstance()->getAudibleSoundsByLayer("VOICE");
    ASSERT_EQ(playing.size(), 1u) << c.name;
    EXPECT_EQ(playing[0]->Name(), c.name);
    EXPECT_EQ(playing[0]->target()->name(), c.name);
  }
}

}  // namespace
