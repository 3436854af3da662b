#pragma once
// Picks the song screen's chapter: while a chapter is selected, the song and picture shown are that
// chapter's (every way to the song screen passes the chapter interface after the chapter was chosen).
#include "engine/core/registry.h"

class ChapterSongIndex : public engine::Component {
 public:
  void Awake() override;
  static void Describe(engine::Fields<ChapterSongIndex>&) {}
};
ENGINE_COMPONENT(ChapterSongIndex, engine::Component)
