// Sprite atlases (resources/NAME.atlas).
#include "engine/render/sprite_atlas.h"
#include "resource_fuzz.h"

// Loads the input as an atlas and, if that succeeds, counts its sprites.
REVISTA_RESOURCE_FUZZER(engine::SpriteAtlas, "Fuzz.atlas", if (asset) (void)asset->spriteCount();)
