#pragma once
// What belongs in one room of the house: the room's kind and the voice clips of its objects, each
// named like the object it asks for.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"

enum class RoomType { GARAGE = 0, BATHROOM = 1, BEDROOM = 2, KITCHEN = 3 };

struct RoomsDefinition {
  RoomType MainRoomType = RoomType::GARAGE;
  std::vector<std::shared_ptr<engine::AudioClip>> Clips;
  static void Describe(engine::Fields<RoomsDefinition>& f) {
    f.Field("MainRoomType", &RoomsDefinition::MainRoomType).Field("Clips", &RoomsDefinition::Clips);
  }
};

ENGINE_ENUM(RoomType, {"GARAGE", RoomType::GARAGE}, {"BATHROOM", RoomType::BATHROOM}, {"BEDROOM", RoomType::BEDROOM},
            {"KITCHEN", RoomType::KITCHEN})
