#include "product/song/chapter_song_index.h"

#include "framework/interface/chapters/action_list.h"
#include "framework/sound/audio_player.h"

using KivUtils::Interface::InterfacePlayList::ActionList;

void ChapterSongIndex::Awake() {
  const int chapter = ActionList::currentChapterIndex;
  // No chapter selected: the index stays as it was.
  if (chapter < 0 || chapter >= static_cast<int>(ActionList::chapters.size())) return;
  KivUtils::Sound::AudioPlayer::globalIndex = chapter + 1;
}
