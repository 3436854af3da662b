// Materials (resources/NAME.material).
#include "engine/render/material.h"
#include "resource_fuzz.h"

// Loads the input as a material and, if that succeeds, reads "amount" as a float.
REVISTA_RESOURCE_FUZZER(engine::Material, "Fuzz.material", if (asset) (void)asset->GetFloat("amount");)
