// Font descriptions (resources/NAME.font) and the faces they name.
#include "engine/render/font.h"
#include "resource_fuzz.h"

REVISTA_RESOURCE_FUZZER(engine::Font, "Fuzz.font", if (asset) (void)asset->Face(12);)
