// Options of the sanitizers for every test program, built in so that a test run directly (not only
// through ctest) behaves the same. Leaks inside system libraries are not ours to fix: their frames are
// suppressed by library name, never our own code.
//
// intercept_tls_get_addr=0 everywhere AddressSanitizer or LeakSanitizer runs: the sanitizer runtime of
// GCC up to 13 (and LLVM up to 16) intercepts __tls_get_addr and, for a dynamic TLS block that starts at
// a particular offset in a page, reads the two words before it as an address and a length; the leak
// check's stop-the-world tracer then faults on them at exit ("Tracer caught signal 11") after a test has
// passed. It comes and goes with where malloc places a block. Leak detection itself stays on
// (tools.leak_check.self_test shows a planted leak is still reported).
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
const char* __lsan_default_options() { return "print_suppressions=0:intercept_tls_get_addr=0"; }
const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGL.so\n"
         "leak:libEGL.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libX11.so\n";
}
}
