#pragma once
// A fence around SDL's memory for tests of drawing paths: every large block SDL allocates after
// GuardSdlMemory() lies between wide inaccessible regions, its end against the one after it, so that
// SDL reading or writing past either end of a picture's pixels stops the program at once (SIGSEGV)
// instead of going unnoticed or crashing now and then. Blocks SDL allocated before keep SDL's own
// functions. Call it before the engine starts; it stays for the rest of the process.
namespace engine::testing {

void GuardSdlMemory();
// Blocks handed out behind the fence so far (a test can check the fence is in use).
long GuardedSdlBlocks();

}  // namespace engine::testing
